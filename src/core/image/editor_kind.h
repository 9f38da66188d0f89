#pragma once

#include <array>

namespace talvek {

// The nine editors the main window launches, in the order of their buttons' ids: the catalog names the one
// that opens each kind of data.
enum class EditorKind { Armor, Character, Monster, Spells, Weapon, Text, Shop, Font, Formation };
inline constexpr std::array kEditorKinds{EditorKind::Armor,  EditorKind::Character, EditorKind::Monster,
                                         EditorKind::Spells, EditorKind::Weapon,    EditorKind::Text,
                                         EditorKind::Shop,   EditorKind::Font,      EditorKind::Formation};

} // namespace talvek
