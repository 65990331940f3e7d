/*
 * Builds the visual tree: TFmxObject keeps non-owning parent and child links, and TControl adds an
 * owned Qt widget plus geometry. Each control keeps bounds_ (its current rectangle) and design_
 * with designParent_ (the rectangle the program last set and the parent's client size at that
 * moment). A parent's Realign recomputes its children's bounds from these values, and ApplyBounds
 * sets the widget geometry and then realigns the control's own children, so a resize cascades down
 * the tree. Every change made by the program calls Rebase, so later anchoring measures from that
 * moment.
 */
#include "platform/ui/controls.h"

#include "platform/ui/forms.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

bool DispatchEvent(const std::function<void()>& call)
{
    // Passes the application's result through unchanged.
    return Application->HandleEventCall(call);
}

// --- TFmxObject -------------------------------------------------------------

TFmxObject::TFmxObject(TComponent* owner) : TComponent(owner) {}

TFmxObject::~TFmxObject()
{
    // Children are only unlinked, not deleted, so they never point at a destroyed parent.
    for (TFmxObject* child : children_)
        child->parent_ = nullptr;
    children_.clear();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parent_ = nullptr;
    }
}

void TFmxObject::DetachChildWidgets()
{
    // Children that outlive their parent keep their widgets: these leave the
    // parent's widget before Qt would delete them with it.
    for (TFmxObject* child : children_)
        if (auto* c = dynamic_cast<TControl*>(child); c && c->widget_) {
            // Only TControl children have widgets; other children are skipped.
            c->widget_->hide();
            c->widget_->setParent(nullptr);
        }
}

void TFmxObject::SetParent(TFmxObject* parent)
{
    // Reparenting to the same parent would move the object to the end of the child order, so it is
    // skipped.
    if (parent == parent_)
        return;
    // Walks up from the new parent. For example, A->SetParent(B) where A is already an ancestor of
    // B reaches A and throws, as does SetParent(this). The throw comes before any link changes, so
    // the tree is left unchanged.
    for (TFmxObject* p = parent; p; p = p->parent_)
        if (p == this)
            throw EInvalidOperation(QStringLiteral("A control cannot be its own parent"));
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    // Appending keeps children in parenting order, which drives both the layout stacking and
    // sequence_.
    if (parent_)
        parent_->children_.push_back(this);
}

void TFmxObject::Realign()
{
    const QSizeF size = ClientSize();
    // A single pass in child order: top children advance top downward and bottom children pull
    // bottom upward. Example: in a 100x200 client area, a Top child 30 high gets (0,0,100,30), a
    // Bottom child 50 high gets (0,150,100,50), and a Client child then gets (0,30,100,120).
    double top = 0, bottom = size.height();
    const double width = std::max(0.0, size.width());
    for (TFmxObject* o : children_) {
        auto* c = dynamic_cast<TControl*>(o);
        if (!c)
            continue;
        switch (c->align_) {
        case TAlignLayout::Top:
            if (c->visible_) {
                // The height comes from design_, not bounds_, and an aligned child's own x and
                // width are ignored.
                const double h = c->design_.height();
                c->ApplyBounds(QRectF(0, top, width, h));
                top += h;
            }
            break;
        case TAlignLayout::Bottom:
            if (c->visible_) {
                const double h = c->design_.height();
                bottom -= h;
                c->ApplyBounds(QRectF(0, bottom, width, h));
            }
            break;
        case TAlignLayout::Client:
            // Client children wait for the second pass, because the remaining area is known only
            // after every top and bottom child is placed.
            break;
        case TAlignLayout::None:
            // Unaligned children are placed even when hidden; visibility matters only for aligned
            // children.
            c->ApplyBounds(c->AnchoredBounds(size));
            break;
        }
    }
    // If top and bottom overlap, the remaining height clamps to 0. Several client children all get
    // the same rectangle.
    const QRectF rest(0, top, width, std::max(0.0, bottom - top));
    for (TFmxObject* o : children_)
        if (auto* c = dynamic_cast<TControl*>(o); c && c->align_ == TAlignLayout::Client && c->visible_)
            c->ApplyBounds(rest);
}

// --- TControl ---------------------------------------------------------------

TControl::TControl(TComponent* owner, QWidget* widget, double width, double height)
    : TFmxObject(owner), widget_(widget), bounds_(0, 0, width, height), design_(bounds_)
{
    widget_->hide();  // shown once it has a parent
    widget_->setGeometry(0, 0, int(std::lround(width)), int(std::lround(height)));
}

TControl::~TControl()
{
    // Clears the form's active control so the form keeps no pointer to this control.
    if (TForm* f = ParentForm(); f && f->ActiveControl() == this)
        f->SetActiveControl(nullptr);
    // Qt deletes child widgets along with their parent, so the children's widgets must be taken
    // out first.
    DetachChildWidgets();
    if (widget_) {
        QObject::disconnect(widget_.data(), nullptr, nullptr, nullptr);
        // widget_ is a QPointer, so it is already null if Qt deleted the widget elsewhere.
        delete widget_.data();
    }
}

void TControl::SetParent(TFmxObject* parent)
{
    if (parent == Parent())
        return;
    TFmxObject* old = Parent();
    TFmxObject::SetParent(parent);
    if (parent) {
        widget_->setParent(parent->ContainerWidget());
        // Qt hides a widget when its parent changes, so the control's own visibility is applied
        // again here.
        widget_->setVisible(visible_);
        // Siblings take tab positions in the order they arrive.
        sequence_ = int(parent->Children().size()) - 1;
    } else {
        widget_->hide();
        widget_->setParent(nullptr);
    }
    // Records the design rectangle against the new parent's size. The old parent then realigns to
    // close the gap, and the new parent realigns to place this child.
    Rebase();
    if (old)
        old->Realign();
    ParentRealign();
}

TForm* TControl::ParentForm() const
{
    for (TFmxObject* p = Parent(); p; p = p->Parent())
        if (auto* f = dynamic_cast<TForm*>(p))
            return f;
    return nullptr;
}

void TControl::SetVisible(bool v)
{
    if (v == visible_)
        return;
    visible_ = v;
    // Without a parent the widget stays hidden; the flag is stored and applied later by SetParent.
    if (Parent())
        widget_->setVisible(v);
    // Only aligned controls take room from their siblings, so only they make the parent lay out
    // again.
    if (align_ != TAlignLayout::None)
        ParentRealign();
}

void TControl::SetEnabled(bool v)
{
    enabled_ = v;
    widget_->setEnabled(v);
}

bool TControl::AbsoluteEnabled() const
{
    // Starts from this, so the control's own flag counts. Objects in the chain that are not
    // TControl are passed over.
    for (const TFmxObject* p = this; p; p = p->Parent())
        if (auto* c = dynamic_cast<const TControl*>(p); c && !c->enabled_)
            return false;
    return true;
}

void TControl::SetPosition(double x, double y)
{
    SetBounds(x, y, bounds_.width(), bounds_.height());
}

void TControl::SetWidth(double w)
{
    SetBounds(bounds_.x(), bounds_.y(), w, bounds_.height());
}

void TControl::SetHeight(double h)
{
    SetBounds(bounds_.x(), bounds_.y(), bounds_.width(), h);
}

void TControl::SetSize(double w, double h)
{
    SetBounds(bounds_.x(), bounds_.y(), w, h);
}

void TControl::SetBounds(double x, double y, double w, double h)
{
    // Negative sizes clamp to 0. If the control is aligned, the parent realign afterwards
    // overrides the position and the width or the size it was given.
    ApplyBounds(QRectF(x, y, std::max(0.0, w), std::max(0.0, h)));
    Rebase();
    ParentRealign();
}

void TControl::SetAlign(TAlignLayout a)
{
    if (a == align_)
        return;
    align_ = a;
    Rebase();
    ParentRealign();
}

void TControl::SetAnchors(TAnchors a)
{
    // No realign happens here; the anchors take effect on the parent's next layout.
    anchors_ = a;
    Rebase();
}

int TControl::TabOrder() const
{
    // -1 means unset, so the arrival order is used. SetTabOrder clamps to 0 or more, so once set
    // it never falls back to sequence_.
    return tabOrder_ >= 0 ? tabOrder_ : sequence_;
}

void TControl::SetTabOrder(int order)
{
    tabOrder_ = std::max(0, order);
}

void TControl::SetFocus()
{
    widget_->setFocus(Qt::OtherFocusReason);
}

bool TControl::IsFocused() const
{
    return widget_->hasFocus();
}

bool TControl::Loading() const
{
    // The owner, not the visual parent, decides whether the control is loading.
    if (auto* f = dynamic_cast<TForm*>(Owner()))
        return f->Loading();
    return false;
}

void TControl::Rebase()
{
    design_ = bounds_;
    // With no parent, the stored size is empty.
    designParent_ = Parent() ? Parent()->ClientSize() : QSizeF();
}

void TControl::ApplyBounds(const QRectF& r)
{
    // There is no Rebase here, so positions set by layout never become the design rectangle.
    bounds_ = r;
    widget_->setGeometry(int(std::lround(r.x())), int(std::lround(r.y())), int(std::lround(r.width())),
                         int(std::lround(r.height())));
    Realign();
}

QRectF TControl::AnchoredBounds(const QSizeF& parentSize) const
{
    const double dw = parentSize.width() - designParent_.width();
    const double dh = parentSize.height() - designParent_.height();
    double x = design_.x(), y = design_.y(), w = design_.width(), h = design_.height();
    const bool left = anchors_.testFlag(TAnchorKind::akLeft), right = anchors_.testFlag(TAnchorKind::akRight);
    const bool top = anchors_.testFlag(TAnchorKind::akTop), bottom = anchors_.testFlag(TAnchorKind::akBottom);
    // Example: design parent width 200, now 260, so dw is 60. Anchored right only, x grows by 60;
    // anchored left and right, the width grows by 60; anchored neither way, x grows by 30.
    if (left && right)
        w = std::max(0.0, w + dw);
    else if (right)
        x += dw;
    else if (!left)
        x += dw / 2;
    if (top && bottom)
        h = std::max(0.0, h + dh);
    else if (bottom)
        y += dh;
    else if (!top)
        y += dh / 2;
    return QRectF(x, y, w, h);
}

void TControl::ParentRealign()
{
    // Without a parent there is nothing to lay out.
    if (Parent())
        Parent()->Realign();
}
