#include "sms/u_mFilterDs.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/grid.h"

#include <QScopeGuard>
#include <algorithm>

const QString NoFilteringText = QStringLiteral("No filtering...");

TmFilterDs* mFilterDs = nullptr;

namespace {

// The state table holds texts of at most this many characters.
constexpr int kStateTextSize = 1000;

QString StateText(const QString& s)
{
    return s.left(kStateTextSize);
}

}  // namespace

TmFilterDs::TmFilterDs(TComponent* owner) : TForm(owner)
{
    SetName(QStringLiteral("mFilterDs"));
    LoadDeclaration();
}

TmFilterDs::TColumnKind TmFilterDs::ColumnKind(const QString& column) const
{
    switch (ds->FieldDefs().Find(column).DataType) {
    case ftBoolean: return TColumnKind::Boolean;
    case ftDate:
    case ftDateTime: return TColumnKind::Date;
    default: return TColumnKind::Text;
    }
}

void TmFilterDs::FormActivate(TObject*)
{
    // The caller hands over its filter button and a grid link over a dataset.
    if (!b || !lk || !lk->DataSource() || !lk->DataSource()->DataSet() || !lk->GridControl())
        throw Exception(QStringLiteral("mFilterDs: the caller has not set b and lk"));
    // The caller key: the filter button's name, then the names of its parents
    // up to the caller's form.
    QString key = b->Name();
    for (TFmxObject* o = b; o->HasParent();) {
        o = o->Parent();
        key += o->Name();
    }
    newLant = key;
    if (!LabelFilter)
        LabelFilter = LabelFilter1;
    ds = lk->DataSource()->DataSet();
    // Usable only over an open dataset and with a column chosen.
    GroupBox1->SetEnabled(ds->Active() && HasColumn());
    ds->SetFilterOptions(foCaseInsensitive);

    // The same caller as last time finds the dialog as it left it; only inputs
    // chosen while its dataset was closed now follow the column.
    if (newLant == oldLant) {
        if (columnChosenWhileClosed && ds->Active())
            WithTextBoxDetached([this] { ComboBoxFilterChange(ComboBoxFilter); });
        return;
    }
    const auto enableGroup = qScopeGuard([this] { GroupBox1->SetEnabled(ds->Active() && HasColumn()); });
    oldLant = newLant;
    ComboBoxFilter->Clear();
    const int columns = std::min(lk->GridControl()->ColumnCount(), int(lk->Columns().size()));
    for (int i = 0; i < columns; ++i)
        ComboBoxFilter->Items.Append(lk->Columns()[size_t(i)].MemberName);

    if (!FDMemTable1->Active())
        FDMemTable1->Open();
    if (FDMemTable1->Locate(QStringLiteral("lant"), StateText(newLant))) {
        // A caller seen before: its column and text come back, its filter
        // stays as the dataset holds it.
        WithTextBoxDetached([this] {
            ComboBoxFilter->SetItemIndex(FDMemTable1index_camp->AsInteger());
            if (HasColumn() && ds->Active() && ColumnKind(Column()) == TColumnKind::Text)
                EditFilter->SetText(FDMemTable1edit_filter->AsWideString());
        });
        const QString saved = FDMemTable1filtru->AsWideString();
        LabelFilter1->SetText(saved.isEmpty() ? NoFilteringText : saved);
    } else {
        // A new caller.
        ComboBoxFilter->SetItemIndex(0);
        FDMemTable1->Append();
        FDMemTable1lant->SetAsWideString(StateText(newLant));
        FDMemTable1edit_filter->SetAsWideString(StateText(EditFilter->Text()));
        if (HasColumn())
            FDMemTable1index_camp->SetAsInteger(0);
        FDMemTable1filtru->SetAsWideString(StateText(ds->Filter()));
        FDMemTable1->Post();
        LabelFilter->SetText(NoFilteringText);
    }
}

void TmFilterDs::FormDeactivate(TObject*)
{
    if (!FDMemTable1->Active())
        FDMemTable1->Open();
    if (!FDMemTable1->Locate(QStringLiteral("lant"), StateText(newLant)))
        return;
    FDMemTable1->Edit();
    FDMemTable1edit_filter->SetAsWideString(StateText(EditFilter->Text()));
    if (HasColumn())
        FDMemTable1index_camp->SetAsInteger(ComboBoxFilter->Selected()->Index());
    if (ds)
        FDMemTable1filtru->SetAsWideString(StateText(ds->Filter()));
    FDMemTable1->Post();
}

// Shows the input that fits the chosen column; the filter stays, except
// that emptying the text box removes a "like" filter.
void TmFilterDs::ComboBoxFilterChange(TObject*)
{
    columnChosenWhileClosed = false;
    if (!HasColumn())
        return;
    // No field definitions to tell the kind by: the next activation over the
    // open dataset shows the input.
    if (!ds || !ds->Active()) {
        columnChosenWhileClosed = true;
        return;
    }
    const QString c = Column();
    switch (ColumnKind(c)) {
    case TColumnKind::Boolean:
        EditFilter->SetVisible(false);
        ButtonTrue->SetVisible(true);
        ButtonFalse->SetVisible(true);
        DateEditFilter->SetVisible(false);
        break;
    case TColumnKind::Date:
        EditFilter->SetVisible(false);
        ButtonTrue->SetVisible(false);
        ButtonFalse->SetVisible(false);
        DateEditFilter->SetDate(ds->FieldByName(c)->AsDateTime());
        DateEditFilter->SetVisible(true);
        break;
    case TColumnKind::Text:
        EditFilter->SetText(QString());
        EditFilter->SetVisible(true);
        ButtonTrue->SetVisible(false);
        ButtonFalse->SetVisible(false);
        DateEditFilter->SetVisible(false);
        break;
    }
}

void TmFilterDs::WithTextBoxDetached(const std::function<void()>& step)
{
    EditFilter->OnChangeTracking = nullptr;
    const auto reattach =
        qScopeGuard([this] { EditFilter->OnChangeTracking = MethodEvent(this, &TmFilterDs::EditFilterChangeTracking); });
    step();
}

void TmFilterDs::ShowFilterInLabels()
{
    LabelFilter->SetText(ds->Filter());
    LabelFilter1->SetText(LabelFilter->Text());
}

void TmFilterDs::SetFixedFilter(const QString& text)
{
    ds->SetFiltered(true);
    ds->SetFilter(text);
    ShowFilterInLabels();
}

void TmFilterDs::EditFilterChangeTracking(TObject*)
{
    if (!HasColumn())
        return;
    if (!EditFilter->Text().isEmpty()) {
        ds->SetFilter(Column() + QStringLiteral(" like ") + QuotedStr(EditFilter->Text() + QLatin1Char('%')));
        ShowFilterInLabels();
        ds->SetFiltered(true);
    } else {
        ds->SetFilter(QString());
        LabelFilter->SetText(NoFilteringText);
        LabelFilter1->SetText(NoFilteringText);
        ds->SetFiltered(false);
    }
}

void TmFilterDs::ButtonTrueClick(TObject*)
{
    if (HasColumn())
        SetFixedFilter(Column() + QStringLiteral(" = True"));
}

void TmFilterDs::ButtonFalseClick(TObject*)
{
    if (HasColumn())
        SetFixedFilter(Column() + QStringLiteral(" = False"));
}

void TmFilterDs::ButtonIsNullClick(TObject*)
{
    if (HasColumn())
        SetFixedFilter(Column() + QStringLiteral(" = Null"));
}

void TmFilterDs::ButtonIsNotNullClick(TObject*)
{
    if (HasColumn())
        SetFixedFilter(QStringLiteral("not ") + Column() + QStringLiteral(" = Null"));
}

// Also when the calendar closes without a new date: the shown day filters.
void TmFilterDs::DateEditFilterClosePicker(TObject*)
{
    if (HasColumn())
        SetFixedFilter(Column() + QStringLiteral(" = ") + QuotedStr(DateToStr(DateEditFilter->Date())));
}

void TmFilterDs::ButtonFilterClearClick(TObject*)
{
    EditFilter->SetText(QString());
    ds->SetFiltered(false);
    ds->SetFilter(QString());
    LabelFilter->SetText(NoFilteringText);
    LabelFilter1->SetText(LabelFilter->Text());
}
