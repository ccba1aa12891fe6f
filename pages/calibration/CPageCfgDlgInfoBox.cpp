/*
 * Shows a multi-line instruction and an optional picture, both built in OnInitPage from what
 * SetInfo and SetImage stored beforehand.
 */
#include "pages/calibration/CPageCfgDlgInfoBox.h"

#include "foundation/files/CThemeNode.h"
#include "ui/theme/CImageRef.h"
#include "ui/theme/CThemeLayouts.h"

namespace {

constexpr char kNode[] = "Layout.CfgDlg.InfoBox";
constexpr std::uint32_t kTextStyle = 9;  // "Button.TextStatic"
constexpr int kImageCells = 3;

CThemeNode Node() { return CThemeNode(ThemeLayouts().Database(), kNode); }

}  // namespace

CPageCfgDlgInfoBox::CPageCfgDlgInfoBox(WStringView title)
    : CPageCfgDlgBase(0, kDialogId, kDialogId, title), m_info(kTextStyle | ButtonStyle::Visible, Node().Child(".Info"))
{
    m_info.Options().multiLine = true;
}

CPageCfgDlgInfoBox::~CPageCfgDlgInfoBox() = default;

// Just remembers the picture; it is loaded when OnInitPage runs, so a call after that changes
// nothing on the screen.
void CPageCfgDlgInfoBox::SetImage(int folder, WStringView fileName)
{
    m_folder = folder;
    m_fileName = WString(fileName);
}

void CPageCfgDlgInfoBox::OnInitPage()
{
    (void)m_info.CreateWithText(*this, kInfoId, m_text);
    CImageRef strip;
    // A missing picture leaves the box without one; the instruction still shows.
    if (!m_fileName.empty() && strip.LoadByName(m_folder, m_fileName, u"", kImageCells)) {
        // The picture is a disabled button, created only after its file was loaded. Otherwise
        // m_image stays null, which OnPaintPage and HasImage test for.
        m_image = std::make_unique<CGdiButton>(kTextStyle | ButtonStyle::Visible | ButtonStyle::Disabled, strip);
        const auto [x, y] = Node().GetPair(".Image.TopLeft");
        (void)m_image->CreateAt(*this, x, y, kImageId);
    }
}

void CPageCfgDlgInfoBox::OnPaintPage(platform::CDC& dc)
{
    if (m_image != nullptr) {
        m_image->Paint(dc);
    }
    m_info.Paint(dc);
}
