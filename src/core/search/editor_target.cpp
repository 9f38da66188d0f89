/*
 * Finds the editor and position for a search place by matching the place's kind against the
 * hand-written catalog kinds.
 */
#include "core/search/editor_target.h"

#include "core/image/record_catalog.h"

namespace talvek {

std::optional<EditorTarget> editorTargetOf(const Place &place)
{
    if (place.isText())
        return EditorTarget{EditorKind::Text, place.index, place.entry, false};
    for (const RecordKind &kind : handWrittenKinds()) {
        if (kind.key != place.kind || kind.opening == RecordKind::Opening::None)
            continue;
        const EditorKind editor = kind.writtenBy.front();
        if (kind.opening == RecordKind::Opening::AtFirstUser)
            return place.users.empty() ? std::nullopt
                                       : std::optional(EditorTarget{editor, place.users.front(), 0, false});
        return EditorTarget{editor, place.index, 0, kind.opening == RecordKind::Opening::AtAiRecord};
    }
    return std::nullopt;
}

} // namespace talvek
