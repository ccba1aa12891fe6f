/*
 * Gathers borrowed controls under a numbered sub-page, so that one call shows or hides them
 * together, and keeps the sub-pages in an owning list addressed by index.
 */
#include "ui/pages/CCfgDlgSubPage.h"

#include "platform/text/Format.h"
#include "ui/controls/CGdiButton.h"
#include "ui/controls/CGdiValueField.h"

// If formatting fails, the number text is empty and controls added later get that empty group.
CCfgDlgSubPage::CCfgDlgSubPage(int number, WStringView title)
    : m_number(number), m_title(title), m_numberText(platform::Format(u"%d", number).value_or(WString()))
{
}

void CCfgDlgSubPage::AddControl(CGdiButton& button)
{
    button.SetBackgroundGroup(m_numberText);
    m_buttons.push_back(&button);
}

void CCfgDlgSubPage::AddValueField(CGdiValueField& field)
{
    field.LabelButton().SetBackgroundGroup(m_numberText);
    field.ValueButton().SetBackgroundGroup(m_numberText);
    m_fields.push_back(&field);
}

void CCfgDlgSubPage::Show(bool on)
{
    for (CGdiValueField* field : m_fields) {
        field->Show(on);
    }
    for (CGdiButton* button : m_buttons) {
        button->Show(on);
    }
}

int CCfgDlgSubPageList::Add(std::unique_ptr<CCfgDlgSubPage> page)
{
    if (page == nullptr) {
        return -1;
    }
    m_pages.push_back(std::move(page));
    // Indexes follow the order of adding: the first sub-page gets 0, the third 2.
    return int(m_pages.size()) - 1;
}

CCfgDlgSubPage* CCfgDlgSubPageList::At(int index) const
{
    // The -1 of a refused Add fails the first test and gives nullptr.
    return index >= 0 && index < int(m_pages.size()) ? m_pages[std::size_t(index)].get() : nullptr;
}
