// Bind sources: the dataset that controls, grids and navigators are bound to.
#pragma once

#include "platform/data/dataset.h"
#include "platform/rtl/classes.h"

#include <vector>

class TBindSourceDB;

// What a link or navigator sees of its bind source: the dataset's events, and
// the moment the source starts presenting another dataset (or none).
class TBindSourceClient {
public:
    virtual ~TBindSourceClient() = default;
    virtual void SourceDataEvent(TDataSet* ds, TDataEvent ev) = 0;
    // The source presents another dataset now; the client shows it afresh.
    virtual void SourceDataSetReplaced() = 0;
};

// A bind source over a dataset. The dataset may be set late (a reference to
// a component of a module created later); the links follow it.
class TBindSourceDB : public TComponent, private TDataSetObserver {
public:
    explicit TBindSourceDB(TComponent* owner);
    ~TBindSourceDB() override;
    QString ClassName() const override { return QStringLiteral("TBindSourceDB"); }

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* ds);

    // Links and navigators register here to follow the dataset.
    void AddClient(TBindSourceClient* c);
    void RemoveClient(TBindSourceClient* c);

    // Moves a client (a link or navigator component) from the source in
    // `slot` to `next`, with the free notifications both ways. Returns false
    // when `next` is the source it already has.
    static bool Switch(TComponent* owner, TBindSourceClient* client, TBindSourceDB*& slot, TBindSourceDB* next);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void DataEvent(TDataSet* ds, TDataEvent ev) override;
    void Replaced();

    TDataSet* dataSet_ = nullptr;
    std::vector<TBindSourceClient*> clients_;
};

// Holds the links of a form (they are owned by it).
class TBindingsList : public TComponent {
public:
    explicit TBindingsList(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TBindingsList"); }
};
