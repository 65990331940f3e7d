// A link between an edit box and one field of a bind source's dataset.
#pragma once

#include "platform/bind/bindsource.h"
#include "platform/ui/stdctrls.h"

#include <QMetaObject>
#include <QString>

// The box shows the field's text when the dataset opens, moves, or its record
// changes. With Track off, the text the operator types goes into the field
// when editing of the box completes (Enter, focus loss) and, before the
// dataset posts or saves, as its answer to TDataEvent::UpdateRecord; the first
// keystroke puts the dataset into edit state (an empty dataset gets a new
// row). With Track on, every keystroke is written at once.
class TLinkControlToField : public TComponent, private TBindSourceClient {
public:
    explicit TLinkControlToField(TComponent* owner);
    ~TLinkControlToField() override;
    QString ClassName() const override { return QStringLiteral("TLinkControlToField"); }

    void SetDataSource(TBindSourceDB* s);
    TBindSourceDB* DataSource() const { return source_; }
    void SetFieldName(const QString& n);
    QString FieldName() const { return fieldName_; }
    void SetControl(TEdit* e);
    TEdit* Control() const { return control_; }

    bool Track = false;

    // Whether the box holds typed text that has not reached the field yet.
    bool Pending() const { return pending_; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void SourceDataEvent(TDataSet* ds, TDataEvent ev) override;
    void SourceDataSetReplaced() override;

    TDataSet* DataSet() const;
    TField* Field() const;
    void ShowField();
    void Typed();
    void EditingDone();
    void WritePending();
    void Connect();
    void Disconnect();

    TBindSourceDB* source_ = nullptr;
    QString fieldName_;
    TEdit* control_ = nullptr;
    QMetaObject::Connection typedConn_, doneConn_;
    bool pending_ = false;
    bool busy_ = false;  // the link itself is changing the dataset
};
