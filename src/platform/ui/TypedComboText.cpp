#include "platform/ui/TypedComboText.h"

#include <QComboBox>

namespace ui {

void KeepTypedComboText(QComboBox *combo)
{
    // Qt gives an editable combo a completer that completes inline, case
    // blind: the completed part stands selected in the text and is taken
    // with it by a click elsewhere or Enter. Without a completer, leaving
    // the field matches an item only to the letter, which changes nothing.
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
}

} // namespace ui
