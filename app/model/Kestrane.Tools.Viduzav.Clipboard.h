#pragma once

class TMinutesItemsList;

// The clipboard format in which entries travel between running instances of
// the program: registered as "Kestrane - Viduzav" once at start, its content
// the item-list stream and nothing else.
extern const unsigned CF_KESTRANE_VIDUZAV;

// Puts the entries on the clipboard as its only content.
void CopyItemsToClipboard(const TMinutesItemsList &items);
// Reads the clipboard's entries into the list, in place of the list's
// entries; false, the list unchanged, when the clipboard holds none. Data
// that is not an item-list stream raises the stream reader's error and also
// leaves the list as it was. Bytes after the stream are ignored.
bool PasteItemsFromClipboard(TMinutesItemsList &items);
