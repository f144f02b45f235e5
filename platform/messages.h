#pragma once
// Message service: the modal message box of the program. The system names a box by its string number;
// tests put a RecordingMessageSink in place of the real box (see platform/services.h).
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageIcon { None, Error, Warning, Question, Information };
enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

struct Message {
    uint32_t stringId = 0;  // 0 for a text that does not come from the string table
    std::u16string text;    // what the box shows
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    std::u16string caption;  // the box's title; empty for the program's name
    bool noByDefault = false;  // Yes/No boxes: Enter (and a sink without a script) answers No
};

// The answer a box gives when it is closed without a choice: Cancel where there is one, else the
// first button.
MessageAnswer DefaultAnswer(MessageButtons buttons);

class MessageService {
  public:
    virtual ~MessageService() = default;
    virtual MessageAnswer Show(const Message& message) = 0;

    // String `id` followed directly by `appended` (a file name, a path).
    MessageAnswer ShowString(uint32_t id, std::u16string_view appended = {},
                             MessageButtons buttons = MessageButtons::Ok,
                             MessageIcon icon = MessageIcon::None);
    // A text the caller has already formatted; `id` tells which string it was made from.
    MessageAnswer ShowText(std::u16string text, uint32_t id = 0, MessageButtons buttons = MessageButtons::Ok,
                           MessageIcon icon = MessageIcon::None);

    // A modeless notice that stays up, without buttons, while the program works on; the next call
    // replaces it and CloseNotice takes it down. A service without notices shows none.
    virtual void ShowNotice(std::u16string_view /*text*/) {}
    virtual void CloseNotice() {}
};

// Keeps every message and answers from a script; with the script used up it gives the first button's
// answer (Ok or Yes), as a user pressing Enter would.
class RecordingMessageSink final : public MessageService {
  public:
    MessageAnswer Show(const Message& message) override;
    void ShowNotice(std::u16string_view text) override { notices_.emplace_back(text), noticeShown_ = true; }
    void CloseNotice() override { noticeShown_ = false; }

    void Script(std::initializer_list<MessageAnswer> answers) { answers_.insert(answers_.end(), answers); }
    const std::vector<Message>& Messages() const { return messages_; }
    // Every notice shown, and whether one is still up.
    const std::vector<std::u16string>& Notices() const { return notices_; }
    bool NoticeShown() const { return noticeShown_; }
    void Clear() { messages_.clear(); }

  private:
    std::vector<Message> messages_;
    std::vector<std::u16string> notices_;
    bool noticeShown_ = false;
    std::deque<MessageAnswer> answers_;
};

// The modal box on screen, owned by the active window. Without a running application it writes the
// text to standard error and gives DefaultAnswer; notices go there too.
class DialogMessageService final : public MessageService {
  public:
    DialogMessageService();
    ~DialogMessageService() override;
    MessageAnswer Show(const Message& message) override;
    void ShowNotice(std::u16string_view text) override;
    void CloseNotice() override;

  private:
    struct Notice;
    std::unique_ptr<Notice> notice_;
};

}  // namespace platform
