#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/Callbacks.h"
#include "services/ServiceSettings.h"

namespace services {

// The dialog buttons, valued as the platform reports them.
enum class DialogAnswer : int { Positive = -1, Negative = -2, Neutral = -3 };
const char* DialogAnswerName(DialogAnswer answer);  // "Positive", "Negative", "Neutral"
std::optional<DialogAnswer> ParseDialogAnswer(std::string_view name);

// What an open dialog shows: its buttons in the order positive, negative,
// neutral. The positive button is always there, even with an empty label.
struct DialogContent {
    std::string title;
    std::string message;
    std::vector<std::pair<DialogAnswer, std::string>> buttons;
};

// A native alert dialog that cannot be dismissed without pressing a button.
// The pressed button reaches `action` on the frame thread, through its queue.
class NativeDialogs {
public:
    using Action = std::function<void(DialogAnswer)>;
    virtual ~NativeDialogs() = default;

    // Arguments in the order the game passes them; empty negative and neutral
    // labels leave those buttons out, an empty title leaves the title out.
    // False (and a warning) when a dialog is already open: only one is shown
    // at a time, and the refused one's action never runs.
    virtual bool ShowAlert(const std::string& message, const std::string& title, const std::string& positiveButton,
                           const std::string& negativeButton, const std::string& neutralButton, Action action) = 0;
    virtual bool IsOpen() const = 0;
    virtual std::optional<DialogContent> OpenDialog() const = 0;
    // Presses a button of the open dialog (the player, a scenario's `dialog`
    // line, a front end). False, with a warning, when no dialog is open or it
    // has no such button; the dialog then stays as it is.
    virtual bool Answer(DialogAnswer answer) = 0;

    // A dialog is modal: the game must take no input while one is up. The
    // owner that wires the service to the game is told here, at once and on
    // the thread that opened or answered it: true when a dialog opens, false
    // when it is answered.
    using OpenListener = std::function<void(bool open)>;
    void SetOpenListener(OpenListener listener) { openListener_ = std::move(listener); }

protected:
    void TellOpen(bool open) const {
        if (openListener_) openListener_(open);
    }

private:
    OpenListener openListener_;
};

class LocalNativeDialogs final : public NativeDialogs {
public:
    explicit LocalNativeDialogs(ServiceSinks sinks);
    LocalNativeDialogs(const LocalNativeDialogs&) = delete;
    LocalNativeDialogs& operator=(const LocalNativeDialogs&) = delete;

    bool ShowAlert(const std::string& message, const std::string& title, const std::string& positiveButton,
                   const std::string& negativeButton, const std::string& neutralButton, Action action) override;
    bool IsOpen() const override { return open_.has_value(); }
    std::optional<DialogContent> OpenDialog() const override { return open_; }
    bool Answer(DialogAnswer answer) override;

private:
    ServiceSinks sinks_;
    std::optional<DialogContent> open_;
    Action action_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace services
