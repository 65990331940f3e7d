// Declaration of the filter dialog: the group with its inputs, the dialog's
// own label and the per-caller state table.
#include "sms/u_mFilterDs.h"

#include "platform/data/fielddecl.h"

namespace {

// The header reads the same field list through fieldmembers.inc; expanded here with the owner type
// set, it provides kFields_FDMemTable1, which DeclareFields uses below, so the members and the
// table's fields come from one list.
#define VDZ_FIELD_LIST "sms/u_mFilterDs_fields.inc"
#define VDZ_FIELD_OWNER TmFilterDs
#include "platform/data/fielddecls.inc"

}  // namespace

void TmFilterDs::LoadDeclaration()
{
    SetCaption(QStringLiteral("Form1"));
    SetClientWidth(492);
    SetClientHeight(56);

    GroupBox1 = Add<TGroupBox>("GroupBox1");
    GroupBox1->SetBounds(0, 0, 489, 56);
    GroupBox1->SetText(QStringLiteral("Filter by"));
    // The group starts disabled, so none of its inputs respond until the group is enabled again.
    GroupBox1->SetEnabled(false);

    ComboBoxFilter = Add<TComboBox>("ComboBoxFilter", GroupBox1);
    ComboBoxFilter->SetBounds(8, 16, 137, 25);

    EditFilter = Add<TEdit>("EditFilter", GroupBox1);
    EditFilter->SetBounds(151, 16, 176, 25);
    EditFilter->SetTextPrompt(QStringLiteral("Filter..."));

    // The Boolean inputs, the null tests and "Clear Filter".
    const struct {
        // A reference to the form's own pointer member, so the loop below writes ButtonTrue and
        // the others directly even though the array is const.
        TButton*& button;
        const char* name;
        const char* text;
        double x, y, w, h;
    } buttons[] = {
        {ButtonTrue, "ButtonTrue", "True", 162, 16, 70, 25},
        {ButtonFalse, "ButtonFalse", "False", 244, 16, 70, 25},
        {ButtonIsNull, "ButtonIsNull", "Is Null", 333, 13, 70, 17},
        {ButtonFilterClear, "ButtonFilterClear", "Clear Filter", 411, 16, 70, 25},
        {ButtonIsNotNull, "ButtonIsNotNull", "Is Not Null", 333, 32, 70, 17},
    };
    // The True/False pair covers much of the text box's area, and Is Null and Is Not Null are two
    // half-height buttons stacked in one column (y 13 and 32, height 17).
    for (const auto& b : buttons) {
        b.button = Add<TButton>(b.name, GroupBox1);
        b.button->SetBounds(b.x, b.y, b.w, b.h);
        b.button->SetText(QString::fromLatin1(b.text));
    }

    DateEditFilter = Add<TDateEdit>("DateEditFilter", GroupBox1);
    DateEditFilter->SetBounds(152, 16, 100, 25);
    DateEditFilter->SetDate(DateToDateTime(QDate(2021, 9, 30)));

    LabelFilter1 = Add<TLabel>("LabelFilter1", GroupBox1);
    LabelFilter1->SetBounds(8, 42, 297, 12);
    LabelFilter1->SetText(NoFilteringText);
    LabelFilter1->SetFontSize(10);
    LabelFilter1->SetFontColor(TAlphaColors::Tomato);

    // The per-caller state: in memory only, no key, empty texts kept.
    FDMemTable1 = Add<TFDMemTable>("FDMemTable1");
    FDMemTable1->ResourceOptions.SilentMode = true;
    // Posted rows are committed at once rather than held as pending updates.
    FDMemTable1->UpdateOptions.AutoCommitUpdates = true;
    FDMemTable1->CheckRequired = false;
    FDMemTable1->EmptyStringsAsNull = false;
    // Runs only after the table above exists and its options are set.
    DeclareFields(FDMemTable1, this, kFields_FDMemTable1);

    // Handlers are wired only after every component exists, so each one refers to a created
    // control.
    OnActivate = MethodEvent(this, &TmFilterDs::FormActivate);
    OnDeactivate = MethodEvent(this, &TmFilterDs::FormDeactivate);
    ComboBoxFilter->OnChange = MethodEvent(this, &TmFilterDs::ComboBoxFilterChange);
    // Fires on each change while the text is typed, not only when editing ends;
    // WithTextBoxDetached removes this handler while the dialog writes the box itself.
    EditFilter->OnChangeTracking = MethodEvent(this, &TmFilterDs::EditFilterChangeTracking);
    ButtonTrue->OnClick = MethodEvent(this, &TmFilterDs::ButtonTrueClick);
    ButtonFalse->OnClick = MethodEvent(this, &TmFilterDs::ButtonFalseClick);
    DateEditFilter->OnClosePicker = MethodEvent(this, &TmFilterDs::DateEditFilterClosePicker);
    ButtonIsNull->OnClick = MethodEvent(this, &TmFilterDs::ButtonIsNullClick);
    ButtonIsNotNull->OnClick = MethodEvent(this, &TmFilterDs::ButtonIsNotNullClick);
    ButtonFilterClear->OnClick = MethodEvent(this, &TmFilterDs::ButtonFilterClearClick);
}
