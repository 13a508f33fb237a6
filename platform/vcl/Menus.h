#pragma once
// The main menu: a tree of items whose captions mark their access keys with "&".
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"

class QMenuBar;
class QMenu;

class TMainMenu;

class TMenuItem : public TComponent {
public:
    using TComponent::TComponent;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    const std::vector<TMenuItem*>& Items() const { return items_; }

    TNotifyEvent OnClick;
    // Runs the item's command, as choosing it with the mouse or the keyboard does.
    void Click();

    bool SetProperty(std::string_view name, const FormValue& value, FormBinder& binder) override;
    bool AdoptChild(TComponent* child) override;
    ~TMenuItem() override;

private:
    friend class TMainMenu;
    void AddTo(QMenu* menu);

    std::string caption_;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
    TMainMenu* menu_ = nullptr;  // for the items of the bar itself
};

class TMainMenu : public TComponent {
    friend class TMenuItem;

public:
    using TComponent::TComponent;
    ~TMainMenu() override;

    const std::vector<TMenuItem*>& Items() const { return items_; }
    bool AdoptChild(TComponent* child) override;
    // Fills a window's menu bar with the tree.
    void Build(QMenuBar* bar);

private:
    std::vector<TMenuItem*> items_;
};
