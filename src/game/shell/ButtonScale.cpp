/*
 * Both handlers write absolute uniform scales, so repeated enters do not add up, and leaving ends
 * at 1 whatever the scale was before.
 */
#include "game/shell/ButtonScale.h"

#include "engine/core/Object.h"

namespace game {

void ButtonScale::Describe(engine::TypeBuilder<ButtonScale>& d) {
    d.Field("scale", &ButtonScale::scale)
        .Handler("OnMouseEnterScale", &ButtonScale::OnMouseEnterScale)
        .Handler("OnMouseExitScale", &ButtonScale::OnMouseExitScale);
}

void ButtonScale::OnMouseEnterScale() { GetObject().transform.SetScale({scale, scale, scale}); }
void ButtonScale::OnMouseExitScale() { GetObject().transform.SetScale({1, 1, 1}); }

}  // namespace game
