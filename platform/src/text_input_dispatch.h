#pragma once
// Private: an input-method event of the toolkit turned into the handler's composition steps.
#include <QInputMethodEvent>
#include <QRect>
#include <QVariant>

#include "platform/text_input.h"

namespace platform {

class TextInputState {
  public:
    // A commit ends the running composition; a preedit string starts one when none runs.
    void Dispatch(TextInputHandler& handler, const QInputMethodEvent& event);
    // The answer to the input method's query, or an invalid variant for queries not answered here.
    static QVariant Query(const TextInputHandler& handler, Qt::InputMethodQuery query);
    bool composing() const { return composing_; }

  private:
    bool composing_ = false;
};

}  // namespace platform
