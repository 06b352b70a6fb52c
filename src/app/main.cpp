/*
 * Prints the word brambleon and a newline, then exits with 0.
 */
#include <cstdio>
int main() { std::puts("brambleon"); return 0; }
