/*
 * Manages accounts from one page, where m_current names the account whose rights count and
 * m_actual the one acted upon. A click passes Allowed first and then goes to the handler for its
 * control, which runs a modal page or changes the user store and brings the fields up to date.
 * Accounts are held by name and looked up again when needed, since adding one may move the others.
 * The on/off switch changes the store right away, so OnCancel has its own step to take it back.
 */
#include "pages/users/CPageCfgDlgUserAdministration.h"

#include "core/CSystem.h"
#include "core/ContentIds.h"
#include "core/ISystemUi.h"
#include "core/profiles/CProfileList.h"
#include "core/texts/Texts.h"
#include "core/users/CUserStore.h"
#include "foundation/files/CThemeNode.h"
#include "foundation/runtime/EventNumbers.h"
#include "foundation/util/CFileList.h"
#include "pages/users/CPageCfgDlgUserEdit.h"
#include "pages/users/CPageCfgDlgUserNew.h"
#include "pages/users/CPageCfgDlgUserSelect.h"
#include "pages/users/CPageCfgDlgUserUSBStick.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr std::string_view kNode = "Layout.CfgDlg.User.Administration";
constexpr std::uint32_t kButtonStyle = 1;  // "Btn03_N"
// Positions in kRows, used as the argument of m_fields.Field, so they change together with the
// order of the table.
constexpr int kActualRow = 0;
constexpr int kEnableRow = 1;
constexpr int kDefaultRow = 2;
constexpr int kSubPages[] = {1, 2};
// Created accounts of the types 100 to 300 without a password.
constexpr std::uint32_t kDefaultUserFilter = 0x100704;

// The ids that OnCommand handles are one above the label ids here: 1001 goes with kActualId 1002,
// 1003 with kEnableId 1004 and 1005 with kDefaultId 1006.
constexpr FieldRow kRows[] = {
    {.subKey = ".Actual",
     .labelId = 1001,
     .labelKey = u"@CfgDlg.User.Administration.Actual",
     .kind = ValueKind::FreeText,
     .subPage = 0},
    {.subKey = ".Enable",
     .labelId = 1003,
     .labelKey = u"@CfgDlg.User.Administration.Enable",
     .entries = kNoYes,
     .subPage = 1},
    {.subKey = ".Default",
     .labelId = 1005,
     .labelKey = u"@CfgDlg.User.Administration.Default",
     .kind = ValueKind::FreeText,
     .subPage = 1},
};

// The store moves the iterator on with each call: -1 starts the walk and a negative result ends
// it. With two matching accounts the count reaches 2 and the third call ends the loop.
int CountListedUsers(const CUserStore& users)
{
    int count = 0;
    std::int32_t iterator = -1;
    while (users.NextAccountIndex(iterator, CPageCfgDlgUserAdministration::kUserFilter) >= 0) {
        ++count;
    }
    return count;
}

}  // namespace

CPageCfgDlgUserAdministration::CPageCfgDlgUserAdministration()
    : CPageCfgDlgBase(1, kDialogId, kDialogId, u""),
      m_fields(kNode, kRows),
      m_edit(kButtonStyle | ButtonStyle::Visible),
      m_new(kButtonStyle | ButtonStyle::Visible),
      m_delete(kButtonStyle | ButtonStyle::Visible),
      m_stick(kButtonStyle | ButtonStyle::Visible)
{
    // The sub-pages have to exist before At(0) is used below to put the four buttons on the first
    // one.
    m_fields.AddSubPages(*this, kSubPages);
    SetSubPageMode(ButtonMode::Visible);
    for (CGdiButton* button : {&m_edit, &m_new, &m_delete, &m_stick}) {
        SubPages().At(0)->AddControl(*button);
    }
    if (CSystem* system = CSystem::Instance()) {
        CUserStore& users = system->Users();
        // The name is noted once, so that rights go on being judged for the account logged on at
        // opening.
        m_current = users.GetCurrentAccount().GetName();
        m_enabledAtOpening = users.IsEnabled();
        m_fields.Field(kEnableRow).SetValue(m_enabledAtOpening ? 1 : 0);
    }
    m_actual = m_current;
}

CPageCfgDlgUserAdministration::~CPageCfgDlgUserAdministration() = default;

// The pointer leads into the store and may not outlast the adding of an account, so take it afresh
// and do not keep it. Null means that there is no system.
CUserAccount* CPageCfgDlgUserAdministration::Current() const
{
    CSystem* system = CSystem::Instance();
    return system != nullptr ? &system->Users().FindAccount(m_current) : nullptr;
}

CUserAccount* CPageCfgDlgUserAdministration::Actual() const
{
    CSystem* system = CSystem::Instance();
    return system != nullptr ? &system->Users().FindAccount(m_actual) : nullptr;
}

void CPageCfgDlgUserAdministration::OnInitPage()
{
    (void)m_fields.Create(*this);
    const CThemeNode node(ThemeLayouts().Database(), kNode);
    const struct {
        CGdiButton* button;
        std::uint32_t id;
        const char* key;
    } buttons[] = {
        {&m_edit, Cid::MenuEdit, ".Button.Edit.TopLeft"},
        {&m_new, Cid::MenuNew, ".Button.New.TopLeft"},
        {&m_delete, Cid::MenuRemove, ".Button.Del.TopLeft"},
        {&m_stick, Cid::MenuUserStick, ".Button.UserStick.TopLeft"},
    };
    for (const auto& b : buttons) {
        const auto [x, y] = node.GetPair(b.key);
        (void)b.button->CreateAt(*this, x, y, b.id);
    }
    ShowActual(m_actual);
    ShowDefaultUser();
    Refresh(true);
}

void CPageCfgDlgUserAdministration::ShowActual(WStringView name)
{
    m_actual = WString(name);
    m_fields.Field(kActualRow).SetText(m_actual);
}

void CPageCfgDlgUserAdministration::ShowDefaultUser()
{
    CSystem* system = CSystem::Instance();
    const WString name = system != nullptr ? system->Users().GetDefaultUserName() : WString();
    // An empty name means that no default user is set; the row then shows the translated default
    // entry instead of a blank.
    m_fields.Field(kDefaultRow).SetText(name.empty() ? GetText(u"@Text.Entry.Default") : name);
}

// Without a system every id is refused, even those that have no rule of their own.
bool CPageCfgDlgUserAdministration::Allowed(UINT id) const
{
    CSystem* system = CSystem::Instance();
    const CUserAccount* current = Current();
    const CUserAccount* actual = Actual();
    if (system == nullptr || current == nullptr || actual == nullptr) {
        return false;
    }
    switch (id) {
    case kEnableId:
        // With a single listed account the switch is locked, as 1 > 1 fails; from two accounts on
        // it can be used.
        return CountListedUsers(system->Users()) > 1;
    case kNewId:
        return current->GetType() != USER_TYPE_SERVICE;
    case kEditId:
        return CUserAccount::MayEdit(*current, *actual);
    case kDeleteId:
        return CUserAccount::MayDelete(*current, *actual);
    case kStickId:
        return CUserAccount::MayEditStick(*current, *actual);
    default:
        // Choosing an account, choosing the default user and the base class's own ids have no rule
        // here and must pass, or OnCommand would swallow them.
        return true;
    }
}

// Uses the same test as OnCommand, so the controls' states and the handling of their clicks agree.
void CPageCfgDlgUserAdministration::OnRefresh()
{
    m_fields.Field(kEnableRow).Enable(Allowed(kEnableId));
    m_new.Enable(Allowed(kNewId));
    m_edit.Enable(Allowed(kEditId));
    m_delete.Enable(Allowed(kDeleteId));
    m_stick.Enable(Allowed(kStickId));
}

bool CPageCfgDlgUserAdministration::OnCommand(UINT id, UINT code, HWND control)
{
    if (code != BN_CLICKED) {
        return CPageCfgDlgBase::OnCommand(id, code, control);
    }
    // The rights are checked again here, not only through the buttons' states: a command that
    // reaches the page some other way does nothing the account logged on may not do.
    if (!Allowed(id)) {
        return true;
    }
    switch (id) {
    case kActualId:
        ChooseUser();
        return true;
    case kEnableId:
        ToggleEnable();
        return true;
    case kDefaultId:
        ChooseDefaultUser();
        return true;
    case kEditId:
        EditUser();
        return true;
    case kNewId:
        NewUser();
        return true;
    case kDeleteId:
        DeleteUser();
        return true;
    case kStickId:
        WriteStick();
        return true;
    default:
        return CPageCfgDlgBase::OnCommand(id, code, control);
    }
}

void CPageCfgDlgUserAdministration::ChooseUser()
{
    CPageCfgDlgUserSelect choice(CPageCfgDlgUserSelect::kModeAdministration, kUserFilter, u"");
    if (choice.RunModal(GetSafeHwnd()) == kModalOk) {
        ShowActual(choice.ChosenName());
        Refresh(true);
    }
}

void CPageCfgDlgUserAdministration::ToggleEnable()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    CGdiValueField& field = m_fields.Field(kEnableRow);
    // Steps the field to its other value and hands that to the store at once; OnOk saves it, and
    // OnCancel goes by the value noted at opening.
    field.SetValue(CFieldTable::Step(FieldClick::Toggle, 0, field.GetValue()));
    system->Users().SetEnabled(field.GetValue() != 0);
}

void CPageCfgDlgUserAdministration::ChooseDefaultUser()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    CPageCfgDlgUserSelect choice(CPageCfgDlgUserSelect::kModePlain, kDefaultUserFilter, GetText(u"@Text.Entry.Default"),
                                 u"@CfgDlg.User.Administration.Default.Title");
    if (choice.RunModal(GetSafeHwnd()) != kModalOk) {
        return;
    }
    // The first entry is told by its slot, not by its text, which is a translation. Choosing it
    // stores an empty name, which ShowDefaultUser turns back into the default text.
    const bool firstEntry = choice.ChosenSlot() == CPageCfgDlgUserSelect::kFirstEntry;
    // A name that does not qualify is ignored by the store.
    (void)system->Users().SetDefaultUserName(firstEntry ? WString() : choice.ChosenName());
    ShowDefaultUser();
}

void CPageCfgDlgUserAdministration::EditUser()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    CPageCfgDlgUserEdit edit(m_actual);
    if (edit.RunModal(GetSafeHwnd()) != kModalOk) {
        return;
    }
    // The edit can change the type or the password, on which the choice of a default user depends,
    // so that row is read again.
    ShowDefaultUser();
    if (!system->Users().SaveStore()) {
        system->EventLog().AddText(LogEvent::SystemNote, u"User administration: the user store could not be saved");
    }
    Refresh(true);
}

void CPageCfgDlgUserAdministration::NewUser()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr) {
        return;
    }
    CPageCfgDlgUserNew page;
    if (page.RunModal(GetSafeHwnd()) != kModalOk) {
        return;
    }
    CUserStore& users = system->Users();
    const WString name = page.NewName();
    // Taken before the store grows: adding an account may move the others.
    const CUserAccount& model = users.FindAccount(page.ModelName());
    // An empty model name stands for the default entry. FindAccount gives a reference even then,
    // so the name is tested too, and without a created model the new account gets USER_TYPE_USER
    // and no copied profiles.
    const bool modelCreated = !page.ModelName().empty() && model.GetKind() == USER_KIND_CREATED;
    const std::int32_t type = modelCreated ? model.GetType() : USER_TYPE_USER;
    const WString modelFolder = modelCreated ? model.GetFolder() : WString();
    // The account starts without a password, whatever the model has. When the store refuses it,
    // nothing has been copied yet and the page stays as it was.
    if (!users.AddUser(name, u"", type)) {
        return;
    }
    if (modelCreated) {
        // The model's own profiles and their second copies, from its folder into the new one.
        CFileList profiles;
        // The new account's folder is known only after AddUser, and the model's comes from the
        // copy made before it, as the reference may no longer hold.
        if (profiles.AddPatterns(modelFolder, u"*.prf.?", 0) > 0) {
            (void)profiles.CopyAll(users.FindAccount(name).GetFolder());
        }
    }
    (void)system->Profiles().AddUserProfiles(name);
    // The new account becomes the chosen one, so the refresh works out the buttons for it.
    ShowActual(name);
    Refresh(true);
}

void CPageCfgDlgUserAdministration::DeleteUser()
{
    CSystem* system = CSystem::Instance();
    if (system == nullptr || system->Ui() == nullptr) {
        return;
    }
    const WString name = m_actual;
    if (system->Ui()->RunMessageBox(u"@MsgBox.RemoveUser.Title", u"@MsgBox.RemoveUser.Text",
                                    kMsgBoxOkCancel | kMsgBoxKeepLineFeeds, name, GetSafeHwnd()) != kModalOk) {
        return;
    }
    // The profiles go only once the account itself is gone, so a refused removal leaves them in
    // place.
    if (system->Users().RemoveUserByName(name)) {
        (void)system->Profiles().RemoveUserProfiles(name);
    }
    // The removed account may have been the default user, so that row is read again as well.
    ShowDefaultUser();
    ShowActual(u"");
    Refresh(true);
}

void CPageCfgDlgUserAdministration::WriteStick()
{
    CPageCfgDlgUserUSBStick page(m_actual);
    (void)page.RunModal(GetSafeHwnd());
}

int CPageCfgDlgUserAdministration::OnOk()
{
    CSystem* system = CSystem::Instance();
    // A failed save is noted in the event log and does not keep the page open.
    if (system != nullptr && !system->Users().SaveStore()) {
        system->EventLog().AddText(LogEvent::SystemNote, u"User administration: the user store could not be saved");
    }
    return 1;
}

int CPageCfgDlgUserAdministration::OnCancel()
{
    CSystem* system = CSystem::Instance();
    // For example, management is on at opening, is switched off, and then an account is edited:
    // the saved store now says off. Cancel sets it on again and saves once more, and the edit
    // stays.
    if (system != nullptr && system->Users().IsEnabled() != m_enabledAtOpening) {
        // Other changes of the page were saved at once, with the toggled value among them.
        system->Users().SetEnabled(m_enabledAtOpening);
        if (!system->Users().SaveStore()) {
            system->EventLog().AddText(LogEvent::SystemNote, u"User administration: the user store could not be saved");
        }
    }
    return 1;
}
