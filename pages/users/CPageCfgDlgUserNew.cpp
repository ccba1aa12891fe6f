/*
 * Collects a name and a model account and hands them to the caller as two strings. The constructor
 * lists the possible models, the clicks fill m_typed and the base field, and OnOk turns these into
 * the results that NewName and ModelName give. No account is created here; that is left to the
 * caller after OK.
 */
#include "pages/users/CPageCfgDlgUserNew.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "core/users/CUserStore.h"
#include "pages/users/CPageCfgDlgUserSelect.h"
#include "ui/controls/CPageKeypadUserName.h"

namespace {

constexpr int kNameRow = 0;
constexpr int kBaseRow = 1;
// Created accounts of the types 100 to 300.
constexpr std::uint32_t kModelFilter = 0x704;

constexpr FieldRow kRows[] = {
    {.subKey = ".Name", .labelId = 1001, .labelKey = u"@CfgDlg.User.New.Name", .kind = ValueKind::FreeText},
    {.subKey = ".Base", .labelId = 1003, .labelKey = u"@CfgDlg.User.New.Base"},
};

}  // namespace

CPageCfgDlgUserNew::CPageCfgDlgUserNew()
    : CPageCfgDlgBase(2, kDialogId, kDialogId, u""), m_fields("Layout.CfgDlg.User.New", kRows)
{
    CGdiValueField& base = m_fields.Field(kBaseRow);
    // The value -1 cannot meet an account's, since the loop below takes only slots from 0 up.
    base.AddEntry(kDefaultEntry, u"@Text.Entry.Default");
    if (CSystem* system = CSystem::Instance()) {
        CUserStore& users = system->Users();
        std::int32_t iterator = -1;
        for (std::int32_t slot = users.NextAccountIndex(iterator, kModelFilter); slot >= 0;
             slot = users.NextAccountIndex(iterator, kModelFilter)) {
            base.AddTextEntry(slot, users.GetAccountAt(slot).GetName());
        }
    }
    base.SetValue(kDefaultEntry);
}

void CPageCfgDlgUserNew::OnInitPage()
{
    (void)m_fields.Create(*this);
    // The default entry alone makes a count of 1, which leaves nothing to choose; one created
    // account makes it 2.
    m_fields.Field(kBaseRow).Enable(m_fields.Field(kBaseRow).Count() > 1);
    Refresh(true);
}

void CPageCfgDlgUserNew::OnRefresh() { OkButton().Enable(!m_typed.empty()); }

void CPageCfgDlgUserNew::OnPaintPage(platform::CDC& dc) { m_fields.Paint(dc); }

bool CPageCfgDlgUserNew::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED && id == kNameId) {
        EnterName();
        return true;
    }
    if (code == BN_CLICKED && id == kBaseId) {
        ChooseModel();
        return true;
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

void CPageCfgDlgUserNew::EnterName()
{
    CPageKeypadUserName keypad(HelpId(), u"@CfgDlg.User.New.Name.Title");
    // Starts from the name typed before, so that it can be corrected; Cancel in the keypad keeps
    // it.
    keypad.SetValueText(m_typed);
    if (keypad.RunModal(GetSafeHwnd()) != kModalOk) {
        return;
    }
    m_typed = keypad.ValueText();
    m_fields.Field(kNameRow).SetText(m_typed);
    Refresh(false);
}

void CPageCfgDlgUserNew::ChooseModel()
{
    CPageCfgDlgUserSelect choice(CPageCfgDlgUserSelect::kModePlain, kModelFilter, GetText(u"@Text.Entry.Default"),
                                 u"@CfgDlg.User.New.Base.Title");
    if (choice.RunModal(GetSafeHwnd()) == kModalOk) {
        m_fields.Field(kBaseRow).SetValue(choice.ChosenSlot());
    }
}

int CPageCfgDlgUserNew::OnOk()
{
    CSystem* system = CSystem::Instance();
    if (m_typed.empty() || system == nullptr) {
        return 0;
    }
    // The results are set only here, so they stay empty when the page is cancelled. The slot is
    // turned into a name, by which the caller can still find the model.
    m_name = m_typed;
    const std::int32_t slot = m_fields.Field(kBaseRow).GetValue();
    m_modelName = slot == kDefaultEntry ? WString() : system->Users().GetAccountAt(slot).GetName();
    return 1;
}
