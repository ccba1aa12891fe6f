#pragma once

// One sub-page of a configuration dialog: the controls that show together, among which the
// operator switches with the dialog's sub-page button. Its number is also the dialog kind whose
// background its controls lie on; the controls get it as their background group. The controls
// belong to the page; the sub-page only lists them.

#include "platform/text/WideString.h"

#include <memory>
#include <vector>

class CGdiButton;
class CGdiValueField;

class CCfgDlgSubPage {
public:
    CCfgDlgSubPage(int number, WStringView title);

    int Number() const { return m_number; }
    const WString& Title() const { return m_title; }
    // The number as text: the background group of the sub-page's controls.
    const WString& NumberText() const { return m_numberText; }

    // Appends a control (borrowed; it must outlive the sub-page's use) and gives it the
    // sub-page's background group.
    void AddControl(CGdiButton& button);
    void AddValueField(CGdiValueField& field);
    void Show(bool on);

    const std::vector<CGdiButton*>& Controls() const { return m_buttons; }
    const std::vector<CGdiValueField*>& ValueFields() const { return m_fields; }

private:
    int m_number;
    WString m_title;
    WString m_numberText;
    std::vector<CGdiButton*> m_buttons;
    std::vector<CGdiValueField*> m_fields;
};

// The sub-pages of a dialog, in order; they are deleted with the list.
class CCfgDlgSubPageList {
public:
    // Appends; the index, or -1 for no sub-page.
    int Add(std::unique_ptr<CCfgDlgSubPage> page);
    int Count() const { return int(m_pages.size()); }
    bool Empty() const { return m_pages.empty(); }
    // nullptr outside the list.
    CCfgDlgSubPage* At(int index) const;

private:
    std::vector<std::unique_ptr<CCfgDlgSubPage>> m_pages;
};
