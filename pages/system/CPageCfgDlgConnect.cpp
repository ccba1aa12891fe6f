/*
 * Edits four address octets and a SCSI id as a working copy in m_values. The constructor unpacks
 * them from the system record, a click on a value runs the keypad through Edit, and OnOk packs
 * them back, so closing without OK leaves the record as it was. Three numberings have to stay in
 * step: the control id, the value index that ValueIndex derives from it, and the button position
 * that kValueRow gives for that index.
 */
#include "pages/system/CPageCfgDlgConnect.h"

#include "core/CSystem.h"
#include "core/texts/Texts.h"
#include "foundation/files/CThemeNode.h"
#include "pages/common/NumberKeypad.h"
#include "platform/text/Format.h"
#include "ui/controls/CPageKeypadNum02.h"
#include "ui/theme/CThemeLayouts.h"

#include <algorithm>

namespace {

constexpr char kNode[] = "Layout.CfgDlg.Connect";
constexpr std::uint32_t kLabelStyle = 9 | ButtonStyle::Visible;  // "TextStatic"
constexpr std::uint32_t kValueStyle = 6 | ButtonStyle::Visible;  // "TextBtn01"
constexpr std::int32_t kPlainNumber = 0x10000;

struct ButtonRow {
    const char* subKey;
    UINT id;
    std::uint32_t style;
    const char16_t* labelKey;  // labels only
};

// The position of a row is also the position of its button in m_buttons, so there must be kButtons
// rows. A row without a label key needs an id that ValueIndex knows, since OnInitPage reads
// m_values with the result.
constexpr ButtonRow kRows[] = {
    {".IP.Text", CPageCfgDlgConnect::kIpTextId, kLabelStyle, u"@CfgDlg.Connection.Ip"},
    {".IP.Value.1", CPageCfgDlgConnect::kFirstOctetId, kValueStyle, nullptr},
    {".IP.Value.2", CPageCfgDlgConnect::kFirstOctetId + 1, kValueStyle, nullptr},
    {".IP.Value.3", CPageCfgDlgConnect::kFirstOctetId + 2, kValueStyle, nullptr},
    {".IP.Value.4", CPageCfgDlgConnect::kFirstOctetId + 3, kValueStyle, nullptr},
    {".SCSI.Text", CPageCfgDlgConnect::kScsiTextId, kLabelStyle, u"@CfgDlg.Connection.Scsi"},
    {".SCSI.Value", CPageCfgDlgConnect::kScsiValueId, kValueStyle, nullptr},
};

// Where each value (octets 1 to 4, the SCSI id) sits in kRows.
constexpr std::size_t kValueRow[5] = {1, 2, 3, 4, 6};

WString NumberText(std::int32_t value) { return platform::Format(u"%d", value).value_or(WString()); }

}  // namespace

CPageCfgDlgConnect::CPageCfgDlgConnect() : CPageCfgDlgBase(2, kDialogId, kDialogId, u"")
{
    if (CSystem* system = CSystem::Instance()) {
        const SystemRecord& record = system->SystemData().Record();
        const auto octets = UnpackAddress(record.ipAddress);
        std::copy(octets.begin(), octets.end(), m_values.begin());
        m_values[4] = record.scsiValue;
    }
    const CThemeNode node(ThemeLayouts().Database(), kNode);
    for (std::size_t i = 0; i < kButtons; ++i) {
        m_buttons[i] = std::make_unique<CGdiButton>(kRows[i].style, node.Child(kRows[i].subKey));
    }
}

CPageCfgDlgConnect::~CPageCfgDlgConnect() = default;

std::uint32_t CPageCfgDlgConnect::PackAddress(const std::array<std::int32_t, 4>& octets)
{
    std::uint32_t address = 0;
    for (std::size_t i = 0; i < octets.size(); ++i) {
        address |= (std::uint32_t(octets[i]) & 0xFFu) << (8 * i);
    }
    return address;
}

std::array<std::int32_t, 4> CPageCfgDlgConnect::UnpackAddress(std::uint32_t address)
{
    std::array<std::int32_t, 4> octets{};
    for (std::size_t i = 0; i < octets.size(); ++i) {
        octets[i] = std::int32_t((address >> (8 * i)) & 0xFFu);
    }
    return octets;
}

int CPageCfgDlgConnect::ValueIndex(UINT id)
{
    // Ids 101 to 104 give 0 to 3 and 106 gives 4; the labels 100 and 105 give -1.
    if (id >= kFirstOctetId && id < kFirstOctetId + 4) {
        return int(id - kFirstOctetId);
    }
    return id == kScsiValueId ? 4 : -1;
}

void CPageCfgDlgConnect::OnInitPage()
{
    for (std::size_t i = 0; i < kButtons; ++i) {
        const ButtonRow& row = kRows[i];
        const int index = ValueIndex(row.id);
        // For a label the index is -1, but it is used only where the label key is null.
        const WString text = row.labelKey != nullptr ? GetText(row.labelKey) : NumberText(m_values[std::size_t(index)]);
        (void)m_buttons[i]->CreateWithText(*this, row.id, text);
    }
}

void CPageCfgDlgConnect::Edit(int index)
{
    const bool scsi = index == 4;
    const KeypadNumberArgs args{m_values[std::size_t(index)], CUnitValue(kPlainNumber, 1.0f), HelpId(),
                                scsi ? u"@CfgDlg.Connection.Scsi.Title" : u"@CfgDlg.Connection.Ip.Title"};
    // The limit of 255 for an octet is what PackAddress can keep in one byte; the SCSI id ends at
    // 15. Without a result, the value and its button stay as they were.
    const auto typed = RunNumberKeypad<CPageKeypadNum02>(GetSafeHwnd(), 0, scsi ? 15 : 255, 0, args);
    if (!typed) {
        return;
    }
    m_values[std::size_t(index)] = *typed;
    // Index 4 goes to button 6, because the SCSI label sits between the octets and the SCSI value.
    m_buttons[kValueRow[index]]->SetText(NumberText(m_values[std::size_t(index)]));
}

bool CPageCfgDlgConnect::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED) {
        if (const int index = ValueIndex(id); index >= 0) {
            Edit(index);
            return true;
        }
    }
    return CPageCfgDlgBase::OnCommand(id, code, control);
}

int CPageCfgDlgConnect::OnOk()
{
    if (CSystem* system = CSystem::Instance()) {
        SystemRecord& record = system->SystemData().Record();
        record.ipAddress = PackAddress({m_values[0], m_values[1], m_values[2], m_values[3]});
        record.scsiValue = m_values[4];
    }
    return 1;
}

void CPageCfgDlgConnect::OnPaintPage(platform::CDC& dc)
{
    for (const auto& button : m_buttons) {
        button->Paint(dc);
    }
}
