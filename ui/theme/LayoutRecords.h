#pragma once

// The layout records of the theme's pages and controls: keypads, list boxes, configuration
// dialogs, the content cells of the main and error screens, the error screen, the main screens
// and the menus. Rectangles and points have no set bits and default to 0; text styles and image
// strips default as their own records do. Each record is reset and read from its node as a whole
// (a missing node leaves it as it is).

#include "ui/theme/CImageRef.h"
#include "ui/theme/CTextStyle.h"
#include "ui/theme/ThemeFields.h"

#include "platform/gdi/GdiTypes.h"

#include <array>
#include <cstdint>
#include <span>
#include <tuple>

class CThemeNode;

// The look of one on-screen keypad ("Layout.Keypad.Alpha01" and the others).
class CKeypadStyle : public theme::CLayoutRecord<CKeypadStyle> {
public:
    static constexpr auto Fields()
    {
        using theme::Field;
        return std::tuple{
            Field{0, ".Value.Image", &CKeypadStyle::valueImage},
            Field{0, ".Value.Default.Normal.Text", &CKeypadStyle::valueText},
            Field{0, ".Value.Default.Illegal.Text", &CKeypadStyle::illegalValueText},
            Field{0, ".Rect", &CKeypadStyle::rect},
        };
    }

    CImageRef valueImage;
    CTextStyle valueText;         // the typed value when it is valid
    CTextStyle illegalValueText;  // ... and when it is not
    RECT rect{};
};

// The look of one list box ("Listbox.Listbox01" to "Listbox.Listbox05").
class CListStyle : public theme::CLayoutRecord<CListStyle> {
public:
    // The button style of the list's own buttons: "Button.Listbox01.Control".
    static constexpr std::int32_t kButtonStyle = 11;

    // Resets the style, sets the button style number and reads the node when it exists.
    bool Read(const CThemeNode& node, int folder = Folder::Theme);

    static constexpr auto Fields()
    {
        using theme::Field;
        return std::tuple{
            Field{0, ".Item.Default.Text", &CListStyle::itemText},
            Field{0, ".Item.Pressed.Text", &CListStyle::itemPressedText},
            Field{0, ".Item.Disabled.Text", &CListStyle::itemDisabledText},
            Field{0, ".Info.Default.Text", &CListStyle::infoText},
            Field{0, ".Btn.Image", &CListStyle::buttonImage},
            Field{0, ".Bkgnd.Image", &CListStyle::background},
            Field{0, ".Item.Offset", &CListStyle::itemOffset},
            Field{0, ".Item.Symbol.Offset", &CListStyle::symbolOffset},
            Field{0, ".Btn.Edit.Offset", &CListStyle::editOffset},
            Field{0, ".Size", &CListStyle::size},
            Field{0, ".Item.Icon.Rect", &CListStyle::itemIconRect},
            Field{0, ".Item.Rect", &CListStyle::itemRect},
            Field{0, ".Item.Symbol.Rect", &CListStyle::itemSymbolRect},
            Field{0, ".Btn.Scroll.Up.TopLeft", &CListStyle::scrollUpTopLeft},
            Field{0, ".Btn.Scroll.Down.TopLeft", &CListStyle::scrollDownTopLeft},
            Field{0, ".Btn.Edit.TopLeft", &CListStyle::editTopLeft},
        };
    }

    CTextStyle itemText;
    CTextStyle itemPressedText;
    CTextStyle itemDisabledText;
    CTextStyle infoText;
    CImageRef buttonImage;
    CImageRef background;
    std::int32_t buttonStyle = 0;
    std::int32_t itemOffset = 0;
    std::int32_t symbolOffset = 0;
    std::int32_t editOffset = 0;
    SIZE size{};
    RECT itemIconRect{};
    RECT itemRect{};
    RECT itemSymbolRect{};
    POINT scrollUpTopLeft{};
    POINT scrollDownTopLeft{};
    POINT editTopLeft{};
};

// The frame of one configuration-dialog kind ("Layout.CfgDlg01" and the others).
class CDialogLayout : public theme::CLayoutRecord<CDialogLayout> {
public:
    static constexpr int kStateButtons = 5;

    static constexpr auto Fields()
    {
        using theme::Field;
        using theme::FieldArray;
        return std::tuple{
            Field{0, ".Title.Text", &CDialogLayout::titleText},
            Field{0, ".Bkgnd.Image", &CDialogLayout::background},
            Field{0, ".Title.AfterText.Image", &CDialogLayout::afterTitleImage},
            Field{0, ".Icon.Rect", &CDialogLayout::iconRect},
            Field{0, ".Client.Rect", &CDialogLayout::clientRect},
            Field{0, ".Logo.Rect", &CDialogLayout::logoRect},
            Field{0, ".Button.Ok.TopLeft", &CDialogLayout::okTopLeft},
            Field{0, ".Button.Cancel.TopLeft", &CDialogLayout::cancelTopLeft},
            Field{0, ".Button.ContentSwitch.TopLeft", &CDialogLayout::contentSwitchTopLeft},
            FieldArray{".Title.StateBtn%d.TopLeft", &CDialogLayout::stateButtons},
            Field{0, ".Title.AfterText.TopLeft", &CDialogLayout::afterTitleTopLeft},
        };
    }

    CTextStyle titleText;
    CImageRef background;
    CImageRef afterTitleImage;
    RECT iconRect{};
    RECT clientRect{};
    RECT logoRect{};
    POINT okTopLeft{};
    POINT cancelTopLeft{};
    POINT contentSwitchTopLeft{};
    std::array<POINT, kStateButtons> stateButtons{};
    POINT afterTitleTopLeft{};
};

// Where the ten content cells of a main or error screen go (five rows by two columns), read
// from a ".Content" node. Cells are stored row by row: row 1 column 1, row 1 column 2, ...
class CContentCellLayout : public theme::CLayoutRecord<CContentCellLayout> {
public:
    static constexpr int kCells = 10;
    static constexpr std::array<int, kCells> kCellNumbers{11, 12, 21, 22, 31, 32, 41, 42, 51, 52};

    // The field access of one of the images (an array element has no member pointer).
    template <std::size_t Index>
    static constexpr auto ImageAt()
    {
        return [](auto& record) -> auto& { return record.images[Index]; };
    }

    static constexpr auto Fields()
    {
        using theme::Field;
        using theme::FieldArray;
        return std::tuple{
            Field{0, ".Picture1.Image", ImageAt<0>()},
            Field{0, ".Picture2.Image", ImageAt<1>()},
            Field{0, ".Endorser11.Image", ImageAt<2>()},
            Field{0, ".Endorser12.Image", ImageAt<3>()},
            Field{0, ".Endorser21.Image", ImageAt<4>()},
            Field{0, ".Endorser22.Image", ImageAt<5>()},
            FieldArray{".Text%d.Rect", &CContentCellLayout::textRects, 0, std::span<const int>(kCellNumbers)},
            FieldArray{".Button%d.TopLeft", &CContentCellLayout::cellButtons, 0, std::span<const int>(kCellNumbers)},
            FieldArray{".Button%d.TopLeft", &CContentCellLayout::buttons},
        };
    }

    // ".Picture1", ".Picture2", ".Endorser11", ".Endorser12", ".Endorser21", ".Endorser22".
    std::array<CImageRef, 6> images{};
    std::array<RECT, kCells> textRects{};
    std::array<POINT, kCells> cellButtons{};
    std::array<POINT, 3> buttons{};  // ".Button1" to ".Button3"
};

// The error screen ("Layout.PageError01").
class CErrorPageLayout : public theme::CLayoutRecord<CErrorPageLayout> {
public:
    static constexpr int kStateButtons = 7;

    static constexpr auto Fields()
    {
        using theme::Field;
        using theme::FieldArray;
        return std::tuple{
            Field{0, ".Title.Text", &CErrorPageLayout::titleText},
            Field{0, ".Info.Text", &CErrorPageLayout::infoText},
            Field{0, ".Info.Image", &CErrorPageLayout::infoImage},
            Field{0, ".Bkgnd.Image", &CErrorPageLayout::background},
            Field{0, ".Title.AfterText.Image", &CErrorPageLayout::afterTitleImage},
            Field{0, ".Content", &CErrorPageLayout::content},
            FieldArray{".Button.MenuMain%02d.TopLeft", &CErrorPageLayout::menuButtons},
            FieldArray{".Title.StateBtn%d.TopLeft", &CErrorPageLayout::stateButtons},
            Field{0, ".Title.AfterText.TopLeft", &CErrorPageLayout::afterTitleTopLeft},
        };
    }

    CTextStyle titleText;
    CTextStyle infoText;
    CImageRef infoImage;
    CImageRef background;
    CImageRef afterTitleImage;
    CContentCellLayout content;
    std::array<POINT, 2> menuButtons{};
    std::array<POINT, kStateButtons> stateButtons{};
    POINT afterTitleTopLeft{};
};

// The main screens ("Layout.PageMain01").
class CMainPageLayout : public theme::CLayoutRecord<CMainPageLayout> {
public:
    static constexpr int kStateButtons = 7;

    static constexpr auto Fields()
    {
        using theme::Field;
        using theme::FieldArray;
        return std::tuple{
            Field{0, ".Title.Text", &CMainPageLayout::titleText},
            FieldArray{".Bkgnd.%d.Image", &CMainPageLayout::backgrounds, 0},
            Field{0, ".Title.AfterText.Image", &CMainPageLayout::afterTitleImage},
            Field{0, ".Content", &CMainPageLayout::content},
            Field{0, ".Logo.Rect", &CMainPageLayout::logoRect},
            FieldArray{".Button.Main%02d.TopLeft", &CMainPageLayout::mainButtons},
            FieldArray{".Title.StateBtn%d.TopLeft", &CMainPageLayout::stateButtons},
            Field{0, ".Title.AfterText.TopLeft", &CMainPageLayout::afterTitleTopLeft},
        };
    }

    CTextStyle titleText;
    std::array<CImageRef, 3> backgrounds{};
    CImageRef afterTitleImage;
    CContentCellLayout content;
    RECT logoRect{};
    std::array<POINT, 5> mainButtons{};
    std::array<POINT, kStateButtons> stateButtons{};
    POINT afterTitleTopLeft{};
};

// The menus ("Layout.Menu01").
class CMenuLayout : public theme::CLayoutRecord<CMenuLayout> {
public:
    static constexpr int kStrips = 5;
    static constexpr int kStateButtons = 5;

    static constexpr auto Fields()
    {
        using theme::Field;
        using theme::FieldArray;
        return std::tuple{
            Field{0, ".Title.Text", &CMenuLayout::titleText},
            Field{0, ".Strip.Default.Text", &CMenuLayout::stripText},
            Field{0, ".Strip.Pressed.Text", &CMenuLayout::stripPressedText},
            Field{0, ".Bkgnd.Image", &CMenuLayout::background},
            Field{0, ".Strip.Icons.Image", &CMenuLayout::stripIcons},
            FieldArray{".Strip.%d.Image", &CMenuLayout::strips},
            FieldArray{".Content.%d.Image", &CMenuLayout::contents},
            Field{0, ".Title.AfterText.Image", &CMenuLayout::afterTitleImage},
            Field{0, ".Content.Rect", &CMenuLayout::contentRect},
            FieldArray{".Strip.%d.Rect", &CMenuLayout::stripRects},
            Field{0, ".Logo.Rect", &CMenuLayout::logoRect},
            FieldArray{".Strip.%d.Icon.TopLeft", &CMenuLayout::stripIconTopLefts},
            FieldArray{".Content.Button%d.TopLeft", &CMenuLayout::contentButtons},
            Field{0, ".Button.Cancel.TopLeft", &CMenuLayout::cancelTopLeft},
            FieldArray{".Title.StateBtn%d.TopLeft", &CMenuLayout::stateButtons},
            Field{0, ".Title.AfterText.TopLeft", &CMenuLayout::afterTitleTopLeft},
        };
    }

    CTextStyle titleText;
    CTextStyle stripText;
    CTextStyle stripPressedText;
    CImageRef background;
    CImageRef stripIcons;
    std::array<CImageRef, kStrips> strips{};
    std::array<CImageRef, kStrips> contents{};
    CImageRef afterTitleImage;
    RECT contentRect{};
    std::array<RECT, kStrips> stripRects{};
    RECT logoRect{};
    std::array<POINT, kStrips> stripIconTopLefts{};
    std::array<POINT, 6> contentButtons{};
    POINT cancelTopLeft{};
    std::array<POINT, kStateButtons> stateButtons{};
    POINT afterTitleTopLeft{};
};
