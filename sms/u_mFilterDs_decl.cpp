// Declaration of the filter dialog: the group with its inputs, the dialog's
// own label and the per-caller state table.
#include "sms/u_mFilterDs.h"

#include "platform/data/fielddecl.h"

namespace {

const TFieldDecl kStateFields[] = {
    {"lant", ftWideString, 1000},
    {"edit_filter", ftWideString, 1000},
    {"index_camp", ftInteger},
    {"filtru", ftWideString, 1000},
};

template <class T>
T* NewControl(TmFilterDs* form, TFmxObject* parent, const char* name, double x, double y, double w, double h)
{
    auto* c = new T(form);
    c->SetName(QString::fromLatin1(name));
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    return c;
}

}  // namespace

void TmFilterDs::LoadDeclaration()
{
    SetCaption(QStringLiteral("Form1"));
    SetClientWidth(492);
    SetClientHeight(56);

    GroupBox1 = NewControl<TGroupBox>(this, this, "GroupBox1", 0, 0, 489, 56);
    GroupBox1->SetText(QStringLiteral("Filter by"));
    GroupBox1->SetEnabled(false);

    ComboBoxFilter = NewControl<TComboBox>(this, GroupBox1, "ComboBoxFilter", 8, 16, 137, 25);

    EditFilter = NewControl<TEdit>(this, GroupBox1, "EditFilter", 151, 16, 176, 25);
    EditFilter->SetTextPrompt(QStringLiteral("Filter..."));

    ButtonTrue = NewControl<TButton>(this, GroupBox1, "ButtonTrue", 162, 16, 70, 25);
    ButtonTrue->SetText(QStringLiteral("True"));

    ButtonFalse = NewControl<TButton>(this, GroupBox1, "ButtonFalse", 244, 16, 70, 25);
    ButtonFalse->SetText(QStringLiteral("False"));

    ButtonIsNull = NewControl<TButton>(this, GroupBox1, "ButtonIsNull", 333, 13, 70, 17);
    ButtonIsNull->SetText(QStringLiteral("Is Null"));

    ButtonFilterClear = NewControl<TButton>(this, GroupBox1, "ButtonFilterClear", 411, 16, 70, 25);
    ButtonFilterClear->SetText(QStringLiteral("Clear Filter"));

    ButtonIsNotNull = NewControl<TButton>(this, GroupBox1, "ButtonIsNotNull", 333, 32, 70, 17);
    ButtonIsNotNull->SetText(QStringLiteral("Is Not Null"));

    DateEditFilter = NewControl<TDateEdit>(this, GroupBox1, "DateEditFilter", 152, 16, 100, 25);
    DateEditFilter->SetDate(DateToDateTime(QDate(2021, 9, 30)));

    LabelFilter1 = NewControl<TLabel>(this, GroupBox1, "LabelFilter1", 8, 42, 297, 12);
    LabelFilter1->SetText(NoFilteringText);
    LabelFilter1->SetFontSize(10);
    LabelFilter1->SetFontColor(TAlphaColors::Tomato);

    // The per-caller state: in memory only, no key, empty texts kept.
    FDMemTable1 = new TFDMemTable(this);
    FDMemTable1->SetName(QStringLiteral("FDMemTable1"));
    FDMemTable1->ResourceOptions.SilentMode = true;
    FDMemTable1->UpdateOptions.AutoCommitUpdates = true;
    FDMemTable1->CheckRequired = false;
    FDMemTable1->EmptyStringsAsNull = false;
    DeclareFields(FDMemTable1, this, kStateFields);
    FDMemTable1lant = static_cast<TWideStringField*>(FindComponent(QStringLiteral("FDMemTable1lant")));
    FDMemTable1edit_filter = static_cast<TWideStringField*>(FindComponent(QStringLiteral("FDMemTable1edit_filter")));
    FDMemTable1filtru = static_cast<TWideStringField*>(FindComponent(QStringLiteral("FDMemTable1filtru")));
    FDMemTable1index_camp = static_cast<TIntegerField*>(FindComponent(QStringLiteral("FDMemTable1index_camp")));

    OnActivate = MethodEvent(this, &TmFilterDs::FormActivate);
    OnDeactivate = MethodEvent(this, &TmFilterDs::FormDeactivate);
    ComboBoxFilter->OnChange = MethodEvent(this, &TmFilterDs::ComboBoxFilterChange);
    EditFilter->OnChangeTracking = MethodEvent(this, &TmFilterDs::EditFilterChangeTracking);
    ButtonTrue->OnClick = MethodEvent(this, &TmFilterDs::ButtonTrueClick);
    ButtonFalse->OnClick = MethodEvent(this, &TmFilterDs::ButtonFalseClick);
    DateEditFilter->OnClosePicker = MethodEvent(this, &TmFilterDs::DateEditFilterClosePicker);
    ButtonIsNull->OnClick = MethodEvent(this, &TmFilterDs::ButtonIsNullClick);
    ButtonIsNotNull->OnClick = MethodEvent(this, &TmFilterDs::ButtonIsNotNullClick);
    ButtonFilterClear->OnClick = MethodEvent(this, &TmFilterDs::ButtonFilterClearClick);
}
