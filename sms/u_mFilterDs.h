// The generic filter dialog: filters the dataset behind a caller's grid link by
// one column at a time and remembers, per caller, the chosen column, the typed
// text and the filter.
//
// A caller sets Caption, then b (its filter button), lk (its grid link) and
// LabelFilter (its label, or null for the dialog's own), then calls Show.
#pragma once

#include "platform/data/fielddecl.h"

#include "platform/bind/bindsource.h"
#include "platform/bind/gridlink.h"
#include "platform/data/fields.h"
#include "platform/data/memtable.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

#include <functional>

// Written into the labels whenever no filter is set.
extern const QString NoFilteringText;

class TmFilterDs : public TForm {
public:
    explicit TmFilterDs(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TmFilterDs"); }

    // Components, in declaration order.
    TGroupBox* GroupBox1 = nullptr;
    TComboBox* ComboBoxFilter = nullptr;
    TEdit* EditFilter = nullptr;
    TButton* ButtonTrue = nullptr;
    TButton* ButtonFalse = nullptr;
    TButton* ButtonIsNull = nullptr;
    TButton* ButtonFilterClear = nullptr;
    TButton* ButtonIsNotNull = nullptr;
    TDateEdit* DateEditFilter = nullptr;
    TLabel* LabelFilter1 = nullptr;
    TFDMemTable* FDMemTable1 = nullptr;
#define VDZ_FIELD_LIST "sms/u_mFilterDs_fields.inc"
#include "platform/data/fieldmembers.inc"

    // Handlers.
    void FormActivate(TObject* Sender);
    void FormDeactivate(TObject* Sender);
    void ComboBoxFilterChange(TObject* Sender);
    void EditFilterChangeTracking(TObject* Sender);
    void ButtonTrueClick(TObject* Sender);
    void ButtonFalseClick(TObject* Sender);
    void ButtonIsNullClick(TObject* Sender);
    void ButtonIsNotNullClick(TObject* Sender);
    void DateEditFilterClosePicker(TObject* Sender);
    void ButtonFilterClearClick(TObject* Sender);

    // Set by the caller before Show.
    TButton* b = nullptr;
    TLinkGridToDataSource* lk = nullptr;
    TLabel* LabelFilter = nullptr;

private:
    void LoadDeclaration();  // u_mFilterDs_decl.cpp

    enum class TColumnKind { Text, Boolean, Date };
    TColumnKind ColumnKind(const QString& column) const;
    bool HasColumn() const { return ComboBoxFilter->Selected() != nullptr; }
    QString Column() const { return ComboBoxFilter->Selected()->Text(); }
    // Runs the step with the text box's handler detached, so that writing the
    // box touches no filter; attaches it again afterwards, also on failure.
    void WithTextBoxDetached(const std::function<void()>& step);
    void SetFixedFilter(const QString& text);
    void ShowFilterInLabels();

    QString newLant;  // caller key of the current activation
    QString oldLant;  // caller key for which the column list was last built
    TDataSet* ds = nullptr;
    // The selected column was chosen over a closed dataset, whose column
    // kinds are unknown: the inputs shown may not fit it.
    bool columnChosenWhileClosed = false;
};

extern TmFilterDs* mFilterDs;
