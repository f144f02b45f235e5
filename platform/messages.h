#pragma once
// Message service: the modal message box of the program. The system names a box by its string number;
// tests put a RecordingMessageSink in place of the real box (see platform/services.h).
#include <cstdint>
#include <deque>
#include <initializer_list>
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
};

// Keeps every message and answers from a script; with the script used up it gives the first button's
// answer (Ok or Yes), as a user pressing Enter would.
class RecordingMessageSink final : public MessageService {
  public:
    MessageAnswer Show(const Message& message) override;

    void Script(std::initializer_list<MessageAnswer> answers) { answers_.insert(answers_.end(), answers); }
    const std::vector<Message>& Messages() const { return messages_; }
    void Clear() { messages_.clear(); }

  private:
    std::vector<Message> messages_;
    std::deque<MessageAnswer> answers_;
};

// The modal box on screen, owned by the active window. Without a running application it writes the
// text to standard error and gives DefaultAnswer.
class DialogMessageService final : public MessageService {
  public:
    MessageAnswer Show(const Message& message) override;
};

}  // namespace platform
