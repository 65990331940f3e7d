// Master/detail: the data source that names a master dataset, and the
// detail query's side of the link.
#include "platform/data/pgquery.h"

#include <QScopeGuard>

#include <algorithm>

namespace {
// Whether following the masters up from `start` reaches `target`.
bool LinksBackTo(TDataSet* start, const TDataSet* target)
{
    for (TDataSet* ds = start; ds;) {
        if (ds == target)
            return true;
        auto* q = dynamic_cast<TPgQuery*>(ds);
        if (!q || !q->MasterSource())
            return false;
        ds = q->MasterSource()->DataSet();
    }
    return false;
}

QStringList FieldList(const QString& text)
{
    QStringList out;
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}
}  // namespace

// ---------------------------------------------------------------- data source

TPgDataSource::~TPgDataSource()
{
    if (dataSet_)
        dataSet_->RemoveObserver(this);
    for (IMasterFollower* f : followers_)
        f->MasterSourceGone();
}

void TPgDataSource::AddFollower(IMasterFollower* f)
{
    // Refuses when the follower's own dataset is reachable by walking up the masters from this
    // source's dataset, since linking it would close a loop; a follower already in the list is not
    // added twice.
    if (LinksBackTo(dataSet_, f->FollowerDataSet()))
        DatabaseError(QStringLiteral("Circular master/detail links are not allowed"));
    if (std::find(followers_.begin(), followers_.end(), f) == followers_.end())
        followers_.push_back(f);
}

void TPgDataSource::RemoveFollower(IMasterFollower* f)
{
    followers_.erase(std::remove(followers_.begin(), followers_.end(), f), followers_.end());
}

template <class Call>
void TPgDataSource::ForEachFollower(Call call)
{
    // The list is copied because a follower's reaction can add or remove followers; the find check
    // skips any follower removed while the loop runs.
    const auto followers = followers_;
    for (IMasterFollower* f : followers)
        if (std::find(followers_.begin(), followers_.end(), f) != followers_.end())
            call(f);
}

void TPgDataSource::SetDataSet(TDataSet* ds)
{
    if (ds == dataSet_)
        return;
    // Every follower is checked before anything changes, so a refused dataset leaves the source
    // exactly as it was.
    for (IMasterFollower* f : followers_)
        if (LinksBackTo(ds, f->FollowerDataSet()))
            DatabaseError(QStringLiteral("Circular master/detail links are not allowed"), this);
    if (dataSet_) {
        dataSet_->RemoveObserver(this);
        // The free notifications pair with Notification, which clears the pointer when the dataset
        // is destroyed.
        RemoveFreeNotification(dataSet_);
    }
    dataSet_ = ds;
    if (ds) {
        ds->AddObserver(this);
        FreeNotification(ds);
    }
    const auto followers = followers_;
    // Unlike ForEachFollower, this loop does not skip a follower that another follower removed
    // during the loop.
    for (IMasterFollower* f : followers)
        f->MasterChanged();
}

void TPgDataSource::Notification(TComponent* component, TOperation operation)
{
    // Only removals matter. Followers whose dataset is the removed component are dropped too, so
    // no pointer to a destroyed detail stays in the list.
    if (operation != TOperation::opRemove)
        return;
    // A dataset being destroyed has already dropped its observers.
    if (component == dataSet_)
        dataSet_ = nullptr;
    followers_.erase(std::remove_if(followers_.begin(), followers_.end(),
                                    [component](IMasterFollower* f) { return f->FollowerDataSet() == component; }),
                     followers_.end());
}

void TPgDataSource::DataEvent(TDataSet* ds, TDataEvent ev)
{
    // Typing into the master's key waits for its post.
    if (ev == TDataEvent::UpdateRecord || (ev == TDataEvent::RecordChanged && ds->Editing()))
        return;
    // Any other event, such as scrolling, re-reading or opening, makes each follower check whether
    // its rows still fit the master.
    ForEachFollower([](IMasterFollower* f) { f->MasterChanged(); });
}

void TPgDataSource::LeavingRecord(TDataSet*)
{
    // Followers get the chance to post their pending edits before the master's current row moves
    // away.
    ForEachFollower([](IMasterFollower* f) { f->MasterLeaving(); });
}

// ---------------------------------------------------------------- detail query

void TPgQuery::SetMasterSource(TPgDataSource* source)
{
    if (source == masterSource_)
        return;
    // The check runs before the old source is left, so a refusal keeps the old link intact.
    if (source && LinksBackTo(source->DataSet(), this))
        DatabaseError(QStringLiteral("Circular master/detail links are not allowed"));
    if (masterSource_) {
        masterSource_->RemoveFollower(this);
        RemoveFreeNotification(masterSource_);
    }
    masterSource_ = source;
    if (source) {
        source->AddFollower(this);
        FreeNotification(source);
    }
    // An open detail posts its pending edit and reads again for the new link; a closed one picks
    // the link up when it opens.
    if (Active()) {
        CheckBrowseMode();
        Requery();
    }
}

TDataSet* TPgQuery::MasterDataSet() const
{
    return masterSource_ ? masterSource_->DataSet() : nullptr;
}

std::vector<TPgQuery::Link> TPgQuery::Links()
{
    std::vector<Link> links;
    const QStringList masters = FieldList(MasterFields);
    const QStringList details = FieldList(DetailFields);
    // For example, MasterFields "id;kind" with empty DetailFields gives the links id→id and
    // kind→kind. DetailFields "order_id" with those two masters raises, because 1 ≠ 2.
    if (masters.isEmpty()) {
        // No list: every parameter named like a master field.
        TDataSet* m = MasterDataSet();
        for (const QString& n : Parsed().names)
            if (m && (m->FindField(n) || m->FieldDefs().IndexOf(n) >= 0))
                links.push_back({n, n});
        return links;
    }
    if (!details.isEmpty() && details.size() != masters.size())
        DatabaseError(QStringLiteral("MasterFields names %1 fields and DetailFields %2").arg(masters.size()).arg(details.size()));
    for (int i = 0; i < masters.size(); ++i)
        links.push_back({masters[i], details.isEmpty() ? masters[i] : details[i]});
    return links;
}

bool TPgQuery::MasterHasRow() const
{
    const TDataSet* m = MasterDataSet();
    // A master that is inserting counts as having a row even while RecordCount is 0.
    return m && m->Active() && (m->RecordCount() > 0 || m->State() == TDataSetState::dsInsert);
}

std::vector<TCell> TPgQuery::MasterKey(const std::vector<Link>& links) const
{
    std::vector<TCell> key;
    key.reserve(links.size());
    const TDataSet* m = MasterDataSet();
    for (const Link& l : links)
        key.push_back(TCell::FromRef(m->FieldByName(l.master)->Cell()));
    return key;
}

void TPgQuery::ApplyMasterValues()
{
    const std::vector<Link> links = Links();
    TDataSet* m = MasterDataSet();
    // These three values record what the rows are read for; MasterChanged compares against them to
    // decide whether to read again.
    masterHadRow_ = MasterHasRow();
    masterKey_ = masterHadRow_ ? MasterKey(links) : std::vector<TCell>{};
    masterVersion_ = m->RowsVersion();
    for (size_t i = 0; i < links.size(); ++i) {
        // The parameter named after the master field wins over the one named after the detail
        // field.
        TParam* p = params_.FindParam(links[i].master);
        if (!p)
            p = params_.FindParam(links[i].detail);
        if (!p)
            DatabaseError(QStringLiteral("No parameter '%1' for the master field '%2'").arg(links[i].detail, links[i].master));
        // With no master row or a null key value, the parameter is cleared to null.
        if (!masterHadRow_ || masterKey_[i].isNull) {
            p->Clear();
        } else if (p->DataType == ftUnknown || IsTextType(p->DataType)) {
            // The server reads the master's text form in the type the
            // statement needs there.
            p->SetValue(pgtext::Utf8Text(masterKey_[i].data));
        } else {
            p->SetValue(m->FieldByName(links[i].master)->Value());
        }
    }
}

void TPgQuery::MasterChanged()
{
    // followingMaster_ stops a nested call from starting a second Requery while one is running.
    // The scope guard resets it even when Requery throws.
    if (!Active() || followingMaster_)
        return;
    TDataSet* m = MasterDataSet();
    const bool hasRow = MasterHasRow();
    // Nothing is read when the row's presence, the rows version and the key all match what was
    // read for. A missing master always falls through to a requery.
    if (m && hasRow == masterHadRow_ && m->RowsVersion() == masterVersion_ &&
        (!hasRow || MasterKey(Links()) == masterKey_))
        return;
    followingMaster_ = true;
    const auto done = qScopeGuard([this] { followingMaster_ = false; });
    CheckBrowseMode();
    Requery();
}

void TPgQuery::MasterLeaving()
{
    if (Active())
        CheckBrowseMode();
}

void TPgQuery::InitNewRecord()
{
    if (!MasterHasRow())
        return;
    const TDataSet* m = MasterDataSet();
    for (const Link& l : Links()) {
        TField* f = FindField(l.detail);
        // Links whose detail field is missing, calculated, read-only or not stored are skipped, so
        // only stored, writable fields take the master's value.
        if (!f || f->Calculated() || f->ReadOnly || f->column < 0)
            continue;
        SetFieldCell(f, TCell::FromRef(m->FieldByName(l.master)->Cell()));
    }
}
