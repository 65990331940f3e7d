// The record navigator: buttons that move through, edit and refresh the
// dataset behind a bind source.
#pragma once

#include "platform/bind/bindsource.h"
#include "platform/ui/controls.h"

#include <QString>
#include <functional>

class QToolButton;

class TBindNavigator : public TControl, private TBindSourceClient {
public:
    explicit TBindNavigator(TComponent* owner);
    ~TBindNavigator() override;

    void SetDataSource(TBindSourceDB* s);
    TBindSourceDB* DataSource() const { return source_; }

    // The ten default buttons, in the order they are shown.
    enum TNavigateButton { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    static constexpr int ButtonCount = nbRefresh + 1;

    // As a click of the operator: nothing when the button is disabled; an
    // exception goes to the application's handler.
    void BtnClick(TNavigateButton b);
    // Whether the button can act now (it is enabled exactly then).
    bool ButtonEnabled(TNavigateButton b) const;
    QToolButton* Button(TNavigateButton b) const { return buttons_[b]; }

    // Asks "Delete record?" before a delete.
    bool ConfirmDelete = true;
    // Replaces the question (tests answer it); nullptr gives a real Yes/No box.
    static void SetConfirmPresenter(std::function<bool(const QString& question)> p);
    double CornerRadius = 4;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void SourceDataEvent(TDataSet* ds, TDataEvent ev) override;
    void SourceDataSetReplaced() override;
    bool CanAct(TNavigateButton b) const;
    void UpdateButtons();
    void Act(TNavigateButton b);

    TBindSourceDB* source_ = nullptr;
    QToolButton* buttons_[ButtonCount] = {};
};
