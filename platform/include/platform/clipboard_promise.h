// A cut or copy that the program puts on the clipboard only later (the
// drawing program holds a copied structure until its frame is left):
// other programs of the X desktop are offered it at once, in place of what
// was offered before, and the first of them that asks has it put on the
// clipboard through `render` (its text forms then answer), as soon as the
// program waits for input again. Without a display this does nothing.
#pragma once

typedef void (*VokaClipboardRenderer)(void);
void VokaClipboardPromise(VokaClipboardRenderer render);
