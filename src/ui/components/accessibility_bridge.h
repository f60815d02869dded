#pragma once

namespace scrubline {

// What Qt Quick 6.4 leaves out on the accessibility bus (AT-SPI on Linux), mended in one place:
// - text fields and areas offer their text but no way to change it, so a screen reader's
//   "set text" or insert fails; here they take edits as typing does;
// - hidden items (a closed page's Back button, the bottom bar beside the rail, a snack bar that
//   has gone) stay among their parent's children; here only items that can be seen are listed;
// - a disabled field reads as enabled; here it reads as disabled, a read-only one as read-only;
// - a control's role set in QML (a rail item's page tab, a chip's check box) is replaced by the
//   control's own once a reader attaches; here a property accessibleRole on the item holds.
// Call before the QML engine loads the window: an item keeps the interface it was first given.
void installAccessibilityBridge();

} // namespace scrubline
