// The visual object tree: parent links, geometry, alignment, anchors and tab
// order of the controls on a form, each control backed by a real Qt widget.
#pragma once

#include "platform/rtl/classes.h"

#include <QFlags>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <vector>

class TForm;

// Colours as 0xAARRGGBB.
using TAlphaColor = std::uint32_t;
namespace TAlphaColors {
constexpr TAlphaColor Tomato = 0xFFFF6347;
}

enum class TAlignLayout { None, Top, Bottom, Client };

enum class TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = QFlags<TAnchorKind>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)

enum class TTextAlign { Leading, Center, Trailing };

// Runs program code for an event that comes from the event loop (a click, a
// keystroke, an activation, ...). An exception that leaves the code is handed
// to the application's exception handler, which shows its text; the event loop
// goes on. Returns false when the code raised.
bool DispatchEvent(const std::function<void()>& call);

// Binds a handler method of a form to an event:
//   ButtonLogin->OnClick = MethodEvent(this, &TwMenu::ButtonLoginClick);
template <class C>
TNotifyEvent MethodEvent(C* self, void (C::*method)(TObject*))
{
    return [self, method](TObject* sender) { (self->*method)(sender); };
}

// An object of the visual tree. A control's parent is a form or another
// control; a form has no parent. Children are kept in the order in which they
// were parented, which is the order in which aligned children are laid out.
class TFmxObject : public TComponent {
public:
    explicit TFmxObject(TComponent* owner);
    ~TFmxObject() override;

    TFmxObject* Parent() const { return parent_; }
    virtual void SetParent(TFmxObject* parent);
    bool HasParent() const { return parent_ != nullptr; }
    const std::vector<TFmxObject*>& Children() const { return children_; }

    QString ClassName() const override { return TypeClassName(typeid(*this)); }

    // The widget that holds the children's widgets.
    virtual QWidget* ContainerWidget() const = 0;
    // The size of the area the children are laid out in.
    virtual QSizeF ClientSize() const = 0;
    // Lays out the aligned and anchored children again.
    void Realign();

protected:
    // Before the object deletes its widget: takes its children's widgets out.
    void DetachChildWidgets();

private:
    friend class TControl;
    TFmxObject* parent_ = nullptr;
    std::vector<TFmxObject*> children_;
};

// A visual control wrapping one Qt widget, which it owns.
class TControl : public TFmxObject {
public:
    TControl(TComponent* owner, QWidget* widget, double width, double height);
    ~TControl() override;

    QWidget* Widget() const { return widget_; }
    QWidget* ContainerWidget() const override { return widget_; }
    QSizeF ClientSize() const override { return bounds_.size(); }

    void SetParent(TFmxObject* parent) override;
    // The form at the top of the parent chain, or null.
    TForm* ParentForm() const;

    // The control's own visibility; it shows on screen only when its parents do.
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    // The control's own enabled state; a disabled parent disables it too.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    // Enabled and every parent enabled: whether the user can operate it.
    bool AbsoluteEnabled() const;

    // Position and size in pixels, relative to the parent's client area.
    double PositionX() const { return bounds_.x(); }
    double PositionY() const { return bounds_.y(); }
    double Width() const { return bounds_.width(); }
    double Height() const { return bounds_.height(); }
    void SetPosition(double x, double y);
    void SetWidth(double w);
    void SetHeight(double h);
    void SetSize(double w, double h);
    void SetBounds(double x, double y, double w, double h);

    // Top and bottom children stack along the parent's edges in child order;
    // client children fill what is left. Hidden children take no room.
    TAlignLayout Align() const { return align_; }
    void SetAlign(TAlignLayout a);
    // For children that are not aligned: an edge anchored right (bottom) keeps
    // its distance to the parent's right (bottom) edge when the parent
    // resizes; anchored on both sides, the control stretches.
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors a);

    // Position in the tab sequence among the siblings.
    int TabOrder() const;
    void SetTabOrder(int order);

    void SetFocus();
    bool IsFocused() const;

protected:
    // True while the owning form still loads its declaration: changes written
    // by the program then run no change events.
    bool Loading() const;

private:
    friend class TFmxObject;
    friend class TForm;
    void Rebase();
    void ApplyBounds(const QRectF& r);
    QRectF AnchoredBounds(const QSizeF& parentSize) const;
    void ParentRealign();

    QPointer<QWidget> widget_;
    QRectF bounds_;          // where the control is now
    QRectF design_;          // where the program last put it
    QSizeF designParent_;    // the parent's client size at that moment
    bool visible_ = true;
    bool enabled_ = true;
    TAlignLayout align_ = TAlignLayout::None;
    TAnchors anchors_ = TAnchorKind::akLeft | TAnchorKind::akTop;
    int tabOrder_ = -1;
    int sequence_ = 0;
};
