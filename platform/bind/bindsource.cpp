/*
 * Keeps a dataset under observation and passes its data events, and the moment it is swapped or
 * destroyed, on to the registered clients. Free notifications both ways let each side drop its
 * pointer when the other is destroyed. Switch is the shared way a link or navigator moves between
 * sources.
 */
#include "platform/bind/bindsource.h"

#include <algorithm>

TBindSourceDB::TBindSourceDB(TComponent* owner) : TComponent(owner) {}

TBindSourceDB::~TBindSourceDB()
{
    if (dataSet_) {
        dataSet_->RemoveObserver(this);
        dataSet_ = nullptr;
    }
    // The clients keep a pointer to this source: they let go of it now.
    const auto copy = clients_;
    clients_.clear();
    for (TBindSourceClient* c : copy)
        c->SourceDataSetReplaced();
}

void TBindSourceDB::SetDataSet(TDataSet* ds)
{
    // The same dataset again changes nothing and sends no replacement to the clients.
    if (ds == dataSet_)
        return;
    if (dataSet_) {
        dataSet_->RemoveObserver(this);
        RemoveFreeNotification(dataSet_);
    }
    dataSet_ = ds;
    if (dataSet_) {
        dataSet_->AddObserver(this);
        FreeNotification(dataSet_);
    }
    // Clients are told even when the source now has no dataset.
    Replaced();
}

void TBindSourceDB::AddClient(TBindSourceClient* c)
{
    // Null and duplicate clients are ignored, so each client gets every event once.
    if (c && std::find(clients_.begin(), clients_.end(), c) == clients_.end())
        clients_.push_back(c);
}

void TBindSourceDB::RemoveClient(TBindSourceClient* c)
{
    clients_.erase(std::remove(clients_.begin(), clients_.end(), c), clients_.end());
}

void TBindSourceDB::Notification(TComponent* component, TOperation operation)
{
    if (operation == TOperation::opRemove && component == dataSet_) {
        // The dataset is being destroyed: its observer list is gone already.
        dataSet_ = nullptr;
        Replaced();
    }
}

void TBindSourceDB::DataEvent(TDataSet* ds, TDataEvent ev)
{
    // The loop runs over a copy and checks each client against the live list, so one removed by an
    // earlier client's callback is skipped.
    const auto copy = clients_;
    for (TBindSourceClient* c : copy)
        if (std::find(clients_.begin(), clients_.end(), c) != clients_.end())
            c->SourceDataEvent(ds, ev);
}

void TBindSourceDB::Replaced()
{
    const auto copy = clients_;
    for (TBindSourceClient* c : copy)
        if (std::find(clients_.begin(), clients_.end(), c) != clients_.end())
            c->SourceDataSetReplaced();
}

TBindingsList::TBindingsList(TComponent* owner) : TComponent(owner) {}

bool TBindSourceDB::Switch(TComponent* owner, TBindSourceClient* client, TBindSourceDB*& slot, TBindSourceDB* next)
{
    // An unchanged source leaves registration and notifications as they are.
    if (next == slot)
        return false;
    if (slot) {
        slot->RemoveClient(client);
        owner->RemoveFreeNotification(slot);
    }
    slot = next;
    if (slot) {
        slot->AddClient(client);
        owner->FreeNotification(slot);
    }
    return true;
}
