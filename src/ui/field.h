// Value fields (the cells of a menu item: x, y, w) and the line editor.
#pragma once

#include "ui/menu.h"

void Pos(const item_s *item);   // cursor to the field's first cell
void Clear(const item_s *item); // blanks it in the current colours, parks the cursor
// Blanks the field and writes `text` in it, in the current colours; the
// cursor stays after the text.
void ShowField(const item_s *item, const char *text);
// Edits `string` (at most maxlen - 1 characters) in the field; gives the key
// that ended it, MK_ENTER or MK_ESC.  Characters in `refuse` are turned away
// like any other key the editor does not take.
int EditLine(const item_s *item, char *string, int maxlen, const char *refuse = nullptr);
