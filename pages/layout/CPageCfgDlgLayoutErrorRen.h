#pragma once

// The operator's title and information text of one error layout (the caller's copy), each typed
// on the text keypad; an empty one shows "@Text.Entry.Default" (the text derived from the codes).

#include "core/profiles/CErrorLayout.h"
#include "ui/controls/CGdiValueField.h"
#include "ui/pages/CPageCfgDlgBase.h"

class CPageCfgDlgLayoutErrorRen final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2509;
    static constexpr const char* kNode = "Layout.CfgDlg.LayoutErrorRen";

    CPageCfgDlgLayoutErrorRen(CErrorLayout& layout, WStringView subtitle);

    CGdiValueField& TitleField() { return m_title; }
    CGdiValueField& DescriptionField() { return m_description; }

protected:
    void OnInitPage() override;
    void OnPaintPage(platform::CDC& dc) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    // Types into `text` on the keypad titled with the page's title and `titleKey`.
    void Type(WString& text, const char16_t* titleKey);
    void ShowTexts();

    CErrorLayout& m_layout;
    CGdiValueField m_title;
    CGdiValueField m_description;
};
