// Objects that load their content from a blob field of a data-access dataset.
#include "reportengine/FR_Class.h"

#include "reportengine/FR_DBSet.h"

void TfrMemoView::GetBlob(TField* field)
{
    ExpandedMemo.clear();
    if (!field || field->IsNull())
        return;
    const std::string text = field->AsString();
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t brk = text.find_first_of("\r\n", pos);
        if (brk == std::string::npos) {
            ExpandedMemo.push_back(text.substr(pos));
            break;
        }
        ExpandedMemo.push_back(text.substr(pos, brk - pos));
        pos = brk + (text.compare(brk, 2, "\r\n") == 0 ? 2 : 1);
        if (pos == text.size())
            break;
    }
}

void TfrPictureView::GetBlob(TField* field)
{
    if (!field || field->IsNull()) {
        Picture.Clear();
        return;
    }
    Picture.LoadFromBytes(field->AsString());
}
