/*
 * Edits one character record at a time through a RecordEditorFrame, together with the party's gil,
 * which sits outside the records. The constructor finds the skill, spell and equipment widgets by
 * object name, limits and filters the number edits, and fills the spell and equipment combos with
 * item names. After that it hands the frame showRecord and storeFields and sets the tab order.
 * showRecord and storeFields walk the same arrays in the same order, so each widget maps to one
 * field of CharacterForm. Hand choices go through applyHandRule, and the sprite button opens a
 * graphics viewer.
 */
#include "ui/editors/c_character.h"

#include "core/graphics/viewer_pictures.h"
#include "core/records/character_record.h"
#include "core/text/text_codec.h"
#include "ui/common/form_helpers.h"
#include "ui/common/record_editor_frame.h"
#include "ui/common/tab_order.h"
#include "ui/common/ui_services.h"
#include "ui/graphics/c_graphic.h"
#include "ui_c_character.h"

namespace talvek {

namespace {

// The caller value passed to the graphics viewer when it is opened from this editor.
constexpr int kCharacterEditorCaller = 0;

// Looks up a child widget by object name. Q_ASSERT only checks in debug builds, so a misspelt name
// gives a null pointer in release builds.
template <typename Widget>
Widget *child(QObject *parent, const QString &name)
{
    auto *widget = parent->findChild<Widget *>(name);
    Q_ASSERT(widget);
    return widget;
}

} // namespace

CCharacter::CCharacter(const EditorContext &context, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::CCharacter>()), context_(context)
{
    using namespace character;
    ui->setupUi(this);
    // These setRanges calls look up the edits by object name. HP and MP allow 0 to 65535, the six
    // stats 0 to 99, and gil up to character::kMaxGil.
    form::setRanges(this, {"hpLeftEdit", "hpRightEdit", "mpLeftEdit", "mpRightEdit"}, 0, 65535);
    form::setRanges(this, {"strEdit", "agiEdit", "vitEdit", "intEdit", "soulEdit", "magEdit"}, 0, 99);
    form::setRanges(this, {"gilEdit"}, 0, character::kMaxGil);
    // Evade and magic defence use Left/Right edit names, and the weapon skills use Level/Exp. In
    // both cases the first edit takes 1 to 16 and the second 0 to 99.
    for (const char *skill : {"evade", "magDef", "fist", "shield", "knife", "cane", "spear", "sword", "axe", "bow"}) {
        const QString name = QString::fromLatin1(skill);
        const bool leftRight = name == QStringLiteral("evade") || name == QStringLiteral("magDef");
        form::setRange(
            findChild<QLineEdit *>(name + (leftRight ? QStringLiteral("LeftEdit") : QStringLiteral("LevelEdit"))), 1,
            16);
        form::setRange(
            findChild<QLineEdit *>(name + (leftRight ? QStringLiteral("RightEdit") : QStringLiteral("ExpEdit"))), 0,
            99);
    }
    // Spell widget names count from 1, so spell slot 0 is "spell1...".
    for (int k = 1; k <= 16; ++k) {
        form::setRange(findChild<QLineEdit *>(QStringLiteral("spell%1LevelEdit").arg(k)), 1, 16);
        form::setRange(findChild<QLineEdit *>(QStringLiteral("spell%1ExpEdit").arg(k)), 0, 99);
    }
    hpMpEdits_ = {ui->hpLeftEdit, ui->hpRightEdit, ui->mpLeftEdit, ui->mpRightEdit};
    // Five edits in stat order; magic has its own edit, magEdit, handled apart from this array.
    statEdits_ = {ui->strEdit, ui->agiEdit, ui->vitEdit, ui->intEdit, ui->soulEdit};
    // The order of these keys is the order of record.skills, since the same index s is used in
    // showRecord and storeFields.
    const char *skillKeys[] = {"fist", "shield", "knife", "cane", "spear", "sword", "axe", "bow"};
    for (int s = 0; s < kSkillCount; ++s) {
        skillLevelEdits_[s] = child<QLineEdit>(this, QString::fromLatin1(skillKeys[s]) + QStringLiteral("LevelEdit"));
        skillExpEdits_[s] = child<QLineEdit>(this, QString::fromLatin1(skillKeys[s]) + QStringLiteral("ExpEdit"));
    }
    for (int k = 0; k < kSpellSlotCount; ++k) {
        // k = 0 gives "spell1Combo", "spell1LevelEdit" and "spell1ExpEdit".
        const QString slot = QStringLiteral("spell") + QString::number(k + 1);
        spellCombos_[k] = child<QComboBox>(this, slot + QStringLiteral("Combo"));
        spellLevelEdits_[k] = child<QLineEdit>(this, slot + QStringLiteral("LevelEdit"));
        spellExpEdits_[k] = child<QLineEdit>(this, slot + QStringLiteral("ExpEdit"));
    }
    equipmentCombos_ = {ui->headCombo,     ui->bodyCombo,  ui->gloveCombo, ui->rightHandCombo,
                        ui->leftHandCombo, ui->belt1Combo, ui->belt2Combo};

    // The number edits take digits only; the spell level and experience edits take any text.
    for (auto *edit : hpMpEdits_)
        form::makeDigitsOnly(edit, 5);
    for (auto *edit : statEdits_)
        form::makeDigitsOnly(edit);
    for (auto *edit : {ui->magEdit, ui->evadeLeftEdit, ui->evadeRightEdit, ui->magDefLeftEdit, ui->magDefRightEdit})
        form::makeDigitsOnly(edit);
    // Seven digits, for gil values beyond the five-digit HP limit.
    form::makeDigitsOnly(ui->gilEdit, 7);
    for (int s = 0; s < kSkillCount; ++s) {
        form::makeDigitsOnly(skillLevelEdits_[s]);
        form::makeDigitsOnly(skillExpEdits_[s]);
    }
    for (int k = 0; k < kSpellSlotCount; ++k) {
        form::fitDigits(spellLevelEdits_[k], 3);
        form::fitDigits(spellExpEdits_[k], 3);
    }

    // Every spell slot offers the same spell list; each equipment slot gets the list kept for that
    // slot.
    for (auto *combo : spellCombos_)
        fillItemList(combo, kSpellList);
    for (int slot = 0; slot < kSlotCount; ++slot)
        fillItemList(equipmentCombos_[slot], kSlotLists[slot]);

    // Only the user's own choice applies the hand rule, not showing a record.
    connect(ui->rightHandCombo, &QComboBox::activated, this,
            [this] { applyHandRule(ui->rightHandCombo, ui->leftHandCombo); });
    connect(ui->leftHandCombo, &QComboBox::activated, this,
            [this] { applyHandRule(ui->leftHandCombo, ui->rightHandCombo); });
    connect(ui->editSpriteButton, &QPushButton::clicked, this, &CCharacter::editSprite);
    QStringList rows;
    for (int i = 0; i < kRecordCount; ++i)
        rows << form::fromUtf8(displayName(context_.image, i, context_.table));
    // There is no maySave or uses callback here, unlike the armour editor.
    frame_ = new RecordEditorFrame(context_, {.dialog = this,
                                              .list = ui->characterList,
                                              .saveButton = ui->saveButton,
                                              .exitButton = ui->exitButton,
                                              .rows = rows,
                                              .offsetOf = character::recordOffset,
                                              .show = [this](int i) { showRecord(i); },
                                              .store = [this](RomImage &image, int i) { storeFields(image, i); }});
    frame_->start();
    // Tab reads the way the eye does: the list, the fields beside it, then each group left to right, then the buttons.
    chainTabOrder(this,
                  {"characterList",    "gilEdit",          "backRowCheck",     "leftHandedCheck",  "hpLeftEdit",
                   "hpRightEdit",      "mpLeftEdit",       "mpRightEdit",      "strEdit",          "agiEdit",
                   "vitEdit",          "intEdit",          "soulEdit",         "magEdit",          "evadeLeftEdit",
                   "evadeRightEdit",   "magDefLeftEdit",   "magDefRightEdit",  "fistLevelEdit",    "fistExpEdit",
                   "shieldLevelEdit",  "shieldExpEdit",    "knifeLevelEdit",   "knifeExpEdit",     "caneLevelEdit",
                   "caneExpEdit",      "spearLevelEdit",   "spearExpEdit",     "swordLevelEdit",   "swordExpEdit",
                   "axeLevelEdit",     "axeExpEdit",       "bowLevelEdit",     "bowExpEdit",       "headCombo",
                   "bodyCombo",        "gloveCombo",       "rightHandCombo",   "leftHandCombo",    "belt1Combo",
                   "belt2Combo",       "spell1Combo",      "spell1LevelEdit",  "spell1ExpEdit",    "spell2Combo",
                   "spell2LevelEdit",  "spell2ExpEdit",    "spell3Combo",      "spell3LevelEdit",  "spell3ExpEdit",
                   "spell4Combo",      "spell4LevelEdit",  "spell4ExpEdit",    "spell5Combo",      "spell5LevelEdit",
                   "spell5ExpEdit",    "spell6Combo",      "spell6LevelEdit",  "spell6ExpEdit",    "spell7Combo",
                   "spell7LevelEdit",  "spell7ExpEdit",    "spell8Combo",      "spell8LevelEdit",  "spell8ExpEdit",
                   "spell9Combo",      "spell9LevelEdit",  "spell9ExpEdit",    "spell10Combo",     "spell10LevelEdit",
                   "spell10ExpEdit",   "spell11Combo",     "spell11LevelEdit", "spell11ExpEdit",   "spell12Combo",
                   "spell12LevelEdit", "spell12ExpEdit",   "spell13Combo",     "spell13LevelEdit", "spell13ExpEdit",
                   "spell14Combo",     "spell14LevelEdit", "spell14ExpEdit",   "spell15Combo",     "spell15LevelEdit",
                   "spell15ExpEdit",   "spell16Combo",     "spell16LevelEdit", "spell16ExpEdit",   "saveButton",
                   "editSpriteButton", "exitButton"});
}

CCharacter::~CCharacter() = default;

void CCharacter::openAt(const EditorTarget &target)
{
    frame_->openAt(target);
}

void CCharacter::fillItemList(QComboBox *combo, const IdList &list)
{
    // Position 0 ("--none--" or "--unarmed--") comes from the form; names follow.
    for (int position = 1; position <= list.count; ++position)
        combo->addItem(form::fromUtf8(decodeName(context_.image, list.idAt(position), context_.table)));
}

void CCharacter::showRecord(int i)
{
    using namespace character;
    const CharacterForm record = read(context_.image, i);
    // A field that reads as no value is shown as 0.
    const auto show = [](QLineEdit *edit, const Typed &value) { form::setDecimal(edit, value.value_or(0)); };
    for (std::size_t v = 0; v < hpMpEdits_.size(); ++v)
        show(hpMpEdits_[v], record.hpMp[v]);
    // Gil is read from the image, not from record i, so it shows the same value for every
    // character.
    form::setDecimal(ui->gilEdit, readGil(context_.image));
    for (std::size_t s = 0; s < statEdits_.size(); ++s)
        show(statEdits_[s], record.stats[s]);
    show(ui->magEdit, record.magic);
    show(ui->evadeLeftEdit, record.evade.level);
    show(ui->evadeRightEdit, record.evade.exp);
    show(ui->magDefLeftEdit, record.magicDefense.level);
    show(ui->magDefRightEdit, record.magicDefense.exp);
    for (std::size_t s = 0; s < record.skills.size(); ++s) {
        show(skillLevelEdits_[s], record.skills[s].level);
        show(skillExpEdits_[s], record.skills[s].exp);
    }
    for (std::size_t k = 0; k < record.spellLevels.size(); ++k) {
        show(spellLevelEdits_[k], record.spellLevels[k].level);
        show(spellExpEdits_[k], record.spellLevels[k].exp);
        // Positions that selectPosition cannot match are handled there, since the record gives
        // positions, not combo rows.
        form::selectPosition(spellCombos_[k], record.spells[k]);
    }
    // A row or number byte the boxes cannot show reads unchecked and is kept unless the box is clicked.
    form::showChecked(ui->backRowCheck, record.backRow.value_or(false));
    form::showChecked(ui->leftHandedCheck, record.leftHanded.value_or(false));
    for (std::size_t slot = 0; slot < record.equipment.size(); ++slot)
        form::selectPosition(equipmentCombos_[slot], record.equipment[slot]);
}

void CCharacter::storeFields(RomImage &image, int i) const
{
    using namespace character;
    CharacterForm record;
    using form::editedDecimal;
    // editedDecimal gives each number as the form reads it; storeFields fills every field of a
    // fresh CharacterForm from the widgets.
    for (std::size_t v = 0; v < hpMpEdits_.size(); ++v)
        record.hpMp[v] = editedDecimal(hpMpEdits_[v]);
    for (std::size_t s = 0; s < statEdits_.size(); ++s)
        record.stats[s] = editedDecimal(statEdits_[s]);
    record.magic = editedDecimal(ui->magEdit);
    record.evade = {editedDecimal(ui->evadeLeftEdit), editedDecimal(ui->evadeRightEdit)};
    record.magicDefense = {editedDecimal(ui->magDefLeftEdit), editedDecimal(ui->magDefRightEdit)};
    for (std::size_t s = 0; s < record.skills.size(); ++s)
        record.skills[s] = {editedDecimal(skillLevelEdits_[s]), editedDecimal(skillExpEdits_[s])};
    for (std::size_t k = 0; k < record.spellLevels.size(); ++k) {
        record.spellLevels[k] = {editedDecimal(spellLevelEdits_[k]), editedDecimal(spellExpEdits_[k])};
        record.spells[k] = form::positionOf(spellCombos_[k]);
    }
    for (std::size_t slot = 0; slot < record.equipment.size(); ++slot)
        record.equipment[slot] = form::positionOf(equipmentCombos_[slot]);
    // changedChecked pairs with showChecked, so a row or handedness byte that the box could not
    // show is passed on as unchanged unless clicked.
    record.backRow = form::changedChecked(ui->backRowCheck);
    record.leftHanded = form::changedChecked(ui->leftHandedCheck);

    // Gil is written only when editedDecimal yields a value, and it is written before the record
    // itself.
    if (const auto gil = editedDecimal(ui->gilEdit))
        storeGil(image, *gil);
    store(image, i, record);
}

void CCharacter::editSprite()
{
    // The same 4 x 4 block whichever character is selected; Import PNG in the viewer saves the image itself.
    CGraphic viewer(context_, characterSpriteBlock(context_.image), kCharacterEditorCaller, this);
    context_.services.runDialog(viewer);
}

void CCharacter::applyHandRule(QComboBox *changed, QComboBox *other)
{
    // otherHandAfterChange works out the other hand's new index from both current indexes; only
    // the other combo is changed.
    other->setCurrentIndex(character::otherHandAfterChange(changed->currentIndex(), other->currentIndex()));
}

} // namespace talvek
