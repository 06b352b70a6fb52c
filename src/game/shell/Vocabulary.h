#pragma once

// The names the shell shares with the content and with the other subsystems:
// scene names, preference keys and the numbers of the framework's variables.
// They are data as much as code, so each is written exactly once, here.
namespace game {

namespace scenes {
inline constexpr const char* MainMenu = "MainMenu";
inline constexpr const char* IntroVideo = "IntroVideo";
inline constexpr const char* Titles = "Titles";
inline constexpr const char* Loader = "Loader";
inline constexpr const char* FirstLocation = "1_LOCATION";
inline constexpr const char* LocationMark = "_LOCATION";
inline constexpr int MainMenuBuildIndex = 1;
}  // namespace scenes

namespace keys {
inline constexpr const char* ShouldShowRateUs = "ShouldShowRateUs";
inline constexpr const char* IntroWasShowed = "IntroWasShowed";
inline constexpr const char* TutorialWasShowed = "TutorialWasShowed";
inline constexpr const char* HasActiveGoal = "HasActiveGoal";
inline constexpr const char* CurrentGoalIndex = "CurrentGoalIndex";
inline constexpr const char* IsLoadedFromCloud = "IsLoadedFromCloud";
// A character sound's volume at the last save: prefix + frame name (float), and
// prefix + frame name + suffix (1 once a volume was stored).
inline constexpr const char* CharacterSound = "CharacterSound";
inline constexpr const char* CharacterSoundSaved = "Saved";
}  // namespace keys

namespace globals {
inline constexpr int FirstLocationMenuGateA = 21;  // with 34: the menu may open in "1_LOCATION"
inline constexpr int FirstLocationMenuGateB = 34;
inline constexpr int NoMenu = 36;                   // no menu, no saving, no pinch zoom
inline constexpr int JumpInProgress = 14;           // set by the jump while it runs
inline constexpr int FallInProgress = 22;           // set by the walk while the ant's fall runs
inline constexpr int NoFalls = 23;                  // the ant never falls at random
inline constexpr int AntOnGround = 24;              // not jumping, not climbing: a fall needs it
}  // namespace globals

namespace locals {
inline constexpr int FirstLocationOpeningOver = 8;  // position in "1_LOCATION"'s list
inline constexpr int FirstLocationNoFidgets = 10;   // position in "1_LOCATION"'s list: the ant does not fidget
}  // namespace locals

}  // namespace game
