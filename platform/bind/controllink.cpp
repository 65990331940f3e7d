#include "platform/bind/controllink.h"

#include <QLineEdit>
#include <QScopeGuard>

TLinkControlToField::TLinkControlToField(TComponent* owner) : TComponent(owner) {}

TLinkControlToField::~TLinkControlToField()
{
    Disconnect();
    if (source_)
        source_->RemoveClient(this);
}

void TLinkControlToField::SetDataSource(TBindSourceDB* s)
{
    if (!TBindSourceDB::Switch(this, this, source_, s))
        return;
    SourceDataSetReplaced();
}

void TLinkControlToField::SetFieldName(const QString& n)
{
    fieldName_ = n;
    pending_ = false;
    ShowField();
}

void TLinkControlToField::SetControl(TEdit* e)
{
    if (e == control_)
        return;
    Disconnect();
    if (control_)
        RemoveFreeNotification(control_);
    control_ = e;
    pending_ = false;
    if (control_) {
        FreeNotification(control_);
        Connect();
    }
    ShowField();
}

void TLinkControlToField::Connect()
{
    QLineEdit* le = control_->LineEdit();
    // Only what the operator types: the program's own writes to the box
    // (and this link's) come without textEdited.
    typedConn_ = QObject::connect(le, &QLineEdit::textEdited, le, [this] { Typed(); });
    doneConn_ = QObject::connect(le, &QLineEdit::editingFinished, le, [this] { EditingDone(); });
}

void TLinkControlToField::Disconnect()
{
    QObject::disconnect(typedConn_);
    QObject::disconnect(doneConn_);
}

void TLinkControlToField::Notification(TComponent* component, TOperation operation)
{
    if (operation != TOperation::opRemove)
        return;
    if (component == control_) {
        // The box's widget (and with it the connections) is gone already.
        control_ = nullptr;
        pending_ = false;
    }
    if (component == source_)
        source_ = nullptr;
}

TDataSet* TLinkControlToField::DataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

TField* TLinkControlToField::Field() const
{
    TDataSet* ds = DataSet();
    return ds && !fieldName_.isEmpty() ? ds->FindField(fieldName_) : nullptr;
}

void TLinkControlToField::ShowField()
{
    if (!control_ || busy_)
        return;
    TDataSet* ds = DataSet();
    TField* f = Field();
    control_->SetText(ds && ds->Active() && f ? f->AsWideString() : QString());
}

void TLinkControlToField::SourceDataSetReplaced()
{
    pending_ = false;
    ShowField();
}

void TLinkControlToField::SourceDataEvent(TDataSet* ds, TDataEvent ev)
{
    if (busy_)
        return;
    switch (ev) {
    case TDataEvent::UpdateRecord:
        // Before a post: the typed text goes into the field; an error stops
        // the post.
        if (pending_ && control_ && ds->Active())
            WritePending();
        return;
    case TDataEvent::RecordChanged:
        // Another field (or the program) changed the record: typed text that
        // has not been written yet stays in the box.
        if (!pending_)
            ShowField();
        return;
    case TDataEvent::StateChanged:
        if (ds->Editing())
            return;
        pending_ = false;  // posted or cancelled
        ShowField();
        return;
    case TDataEvent::ActiveChanged:
    case TDataEvent::DataSetChanged:
    case TDataEvent::Scrolled:
        pending_ = false;
        ShowField();
        return;
    }
}

void TLinkControlToField::Typed()
{
    if (!control_)
        return;
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || !Field()) {
        // Nothing to write into; the box just holds the text.
        return;
    }
    DispatchEvent([this, ds] {
        if (Track) {
            WritePending();
            return;
        }
        pending_ = true;
        if (!ds->Editing()) {
            busy_ = true;
            const auto done = qScopeGuard([this] { busy_ = false; });
            ds->Edit();  // an empty dataset gets its first row
        }
    });
}

void TLinkControlToField::EditingDone()
{
    if (!pending_ || !control_)
        return;
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    DispatchEvent([this] { WritePending(); });
}

void TLinkControlToField::WritePending()
{
    TDataSet* ds = DataSet();
    TField* f = ds->FieldByName(fieldName_);
    const QString text = control_->Text();
    {
        busy_ = true;
        const auto done = qScopeGuard([this] { busy_ = false; });
        if (!ds->Editing())
            ds->Edit();
        f->SetAsWideString(text);
    }
    pending_ = false;
    ShowField();
}
