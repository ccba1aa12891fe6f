#pragma once

// An instruction with a picture that the operator confirms (OK, result 1) or declines (Cancel,
// result 2). Run modally; the creator sets the text and the picture before the run.

#include "ui/controls/CGdiButton.h"
#include "ui/pages/CPageCfgDlgBase.h"

#include <memory>

class CPageCfgDlgInfoBox final : public CPageCfgDlgBase {
public:
    static constexpr int kDialogId = 2554;
    static constexpr UINT kImageId = 1001;
    static constexpr UINT kInfoId = 1002;

    explicit CPageCfgDlgInfoBox(WStringView title);
    ~CPageCfgDlgInfoBox() override;

    // The picture: a file of a numbered folder with three cells; an empty name shows none.
    void SetImage(int folder, WStringView fileName);
    // The instruction, already translated (line breaks kept).
    void SetInfo(WStringView text) { m_text = WString(text); }
    const WString& Info() const { return m_text; }
    bool HasImage() const { return m_image != nullptr; }

protected:
    void OnInitPage() override;
    void OnPaintPage(platform::CDC& dc) override;

private:
    int m_folder = 0;
    WString m_fileName;
    WString m_text;
    CGdiButton m_info;
    std::unique_ptr<CGdiButton> m_image;
};
