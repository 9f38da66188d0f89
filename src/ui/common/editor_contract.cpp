/*
 * Maps each editor kind to its caption and refusal text in kEditors, decides whether an editor may
 * open on an image, and words a place for a person. editorRefusal checks in order: no image
 * loaded, a GBA-sized image, then an image too small for the game's layout.
 */
#include "ui/common/editor_contract.h"

#include "core/search/editor_target.h"
#include "core/text/text_groups.h"

namespace talvek {

const EditorInfo &editorInfo(EditorKind kind)
{
    // Indexes kEditors by the enum's value, so the array's order must match EditorKind's order.
    return kEditors[static_cast<std::size_t>(kind)];
}

std::optional<std::string> editorRefusal(EditorKind kind, const RomImage &image)
{
    if (!image.isLoaded())
        return std::string("No ROM is loaded. Open one with File, Open rom.");
    if (image.size() == kGbaImageSize)
        return std::string(editorInfo(kind).gbaRefusal);
    // The needed size counts the header: kFf2ImageSize plus romBase.
    if (!image.holdsGameLayout())
        return "This file is too small for the editors: it holds " + std::to_string(image.size())
               + " bytes, and the Final Fantasy II data needs at least "
               + std::to_string(kFf2ImageSize + image.romBase()) + ".";
    return std::nullopt;
}

std::string whereOf(const Place &place)
{
    // A text place is named by its text group, looked up with place.index, then its entry number.
    if (place.isText())
        return "Text Editor, " + std::string(kTextGroups.at(static_cast<std::size_t>(place.index)).name) + " "
               + std::to_string(place.entry);
    const auto target = editorTargetOf(place);
    if (!target || !place.usersKind.empty()) // a shared entry is known by its own kind
        return describePlace(place);
    return std::string(editorInfo(target->kind).caption) + " " + std::to_string(place.index);
}

} // namespace talvek
