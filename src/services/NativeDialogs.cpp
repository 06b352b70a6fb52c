/*
 * Holds at most one alert dialog and carries the pressed button back to whoever showed it.
 * ShowAlert stores the content and action and tells the open listener; Answer checks the button,
 * clears both, tells the listener again and posts the action.
 */
#include "services/NativeDialogs.h"

#include <algorithm>

#include "engine/core/Trace.h"

namespace services {

const char* DialogAnswerName(DialogAnswer answer) {
    switch (answer) {
        case DialogAnswer::Positive: return "Positive";
        case DialogAnswer::Negative: return "Negative";
        case DialogAnswer::Neutral: return "Neutral";
    }
    return "Positive";
}

std::optional<DialogAnswer> ParseDialogAnswer(std::string_view name) {
    // Compares against the names DialogAnswerName gives, so the two stay in step. The match is
    // exact, including case.
    for (DialogAnswer a : {DialogAnswer::Positive, DialogAnswer::Negative, DialogAnswer::Neutral})
        if (name == DialogAnswerName(a)) return a;
    return std::nullopt;
}

LocalNativeDialogs::LocalNativeDialogs(ServiceSinks sinks) : sinks_(std::move(sinks)) {}

bool LocalNativeDialogs::ShowAlert(const std::string& message, const std::string& title,
                                   const std::string& positiveButton, const std::string& negativeButton,
                                   const std::string& neutralButton, Action action) {
    if (open_) {
        sinks_.Warning("Native dialog " + engine::Trace::Quote(title) + " not shown: dialog " +
                       engine::Trace::Quote(open_->title) + " is still open");
        return false;
    }
    // Buttons are added in a fixed order, and Answer accepts only those listed here. With labels
    // "Yes", "" and "Later", the list holds Positive and Neutral.
    DialogContent d{title, message, {{DialogAnswer::Positive, positiveButton}}};
    if (!negativeButton.empty()) d.buttons.emplace_back(DialogAnswer::Negative, negativeButton);
    if (!neutralButton.empty()) d.buttons.emplace_back(DialogAnswer::Neutral, neutralButton);

    std::string line = "dialog " + engine::Trace::Quote(title) + " " + engine::Trace::Quote(message) + " [";
    for (size_t i = 0; i < d.buttons.size(); ++i) line += (i ? ", " : "") + engine::Trace::Quote(d.buttons[i].second);
    sinks_.Trace(line + "]");

    // Stored before the listener is told, so a listener that asks IsOpen already gets true.
    open_ = std::move(d);
    action_ = std::move(action);
    TellOpen(true);
    return true;
}

bool LocalNativeDialogs::Answer(DialogAnswer answer) {
    if (!open_) {
        sinks_.Warning(std::string("No native dialog is open to answer ") + DialogAnswerName(answer));
        return false;
    }
    const auto& buttons = open_->buttons;
    if (std::none_of(buttons.begin(), buttons.end(), [&](const auto& b) { return b.first == answer; })) {
        sinks_.Warning("Native dialog " + engine::Trace::Quote(open_->title) + " has no " + DialogAnswerName(answer) +
                       " button");
        return false;
    }
    // Closed before the action runs, so the action may open the next dialog.
    open_.reset();
    // Exchanged rather than just moved, so that action_ is surely empty afterwards.
    Action action = std::exchange(action_, nullptr);
    sinks_.Trace(std::string("dialog answered ") + DialogAnswerName(answer));
    TellOpen(false);
    // The callback may wait in the frame queue longer than this object lives. The token expires
    // with the object, and the action is then dropped.
    std::weak_ptr<int> token = alive_;
    sinks_.Post([token, action = std::move(action), answer] {
        if (!token.expired() && action) action(answer);
    });
    return true;
}

}  // namespace services
