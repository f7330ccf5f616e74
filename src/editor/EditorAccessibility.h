// Accessibility of the editor views. QScintilla's accessible answers an assistive tool in
// characters and works them out by counting from the start of the text, on every caret move
// and every change. With no tool listening that count is wasted (seconds per key at the end of
// a big file), so an editor view then gets a plain accessible of its own, and QScintilla's
// again as soon as a tool starts listening.
#pragma once

namespace kest {

// Installs the accessible choice for editor views; calling it again does nothing.
void installEditorAccessibility();

} // namespace kest
