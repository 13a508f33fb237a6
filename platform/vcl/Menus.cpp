#include "platform/vcl/Menus.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "platform/vcl/Application.h"
#include "platform/vcl/Properties.h"

namespace {

template <class T>
void Forget(std::vector<T*>& items, T* item)
{
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

}  // namespace

TMenuItem::~TMenuItem()
{
    for (TMenuItem* item : items_)
        item->parent_ = nullptr;
    if (parent_)
        Forget(parent_->items_, this);
    if (menu_)
        Forget(menu_->items_, this);
}

void TMenuItem::Click()
{
    DispatchEvent(OnClick, this);
}

bool TMenuItem::SetProperty(std::string_view name, const FormValue& value, FormBinder& binder)
{
    static const PropertyTable<TMenuItem> properties = {
        {"Caption", [](auto& m, auto& v, auto&) { m.SetCaption(v.AsString()); }},
        {"OnClick", [](auto& m, auto& v, auto& binder) { m.OnClick = binder.Handler(v); }},
    };
    return properties.Set(*this, name, value, binder) || TComponent::SetProperty(name, value, binder);
}

bool TMenuItem::AdoptChild(TComponent* child)
{
    auto* item = dynamic_cast<TMenuItem*>(child);
    if (!item)
        return false;
    item->parent_ = this;
    items_.push_back(item);
    return true;
}

void TMenuItem::AddTo(QMenu* menu)
{
    if (caption_ == "-") {
        menu->addSeparator();
    } else if (items_.empty()) {
        QAction* action = menu->addAction(QString::fromStdString(caption_));
        action->setObjectName(QString::fromStdString(Name()));
        // The command runs once the one who chose it has its answer: assistive technology
        // chooses over the bus and waits there for the reply, which a command that opens
        // a modal window would hold back until that window closes. Its own menu bar is out
        // of the mouse's and the keyboard's reach while a modal window waits, but not out
        // of the bus's: the command then does nothing, as for them.
        QObject::connect(action, &QAction::triggered, action, [this, action] {
            QMetaObject::invokeMethod(
                action,
                [this] {
                    if (!QApplication::activeModalWidget())
                        Click();
                },
                Qt::QueuedConnection);
        });
    } else {
        QMenu* sub = menu->addMenu(QString::fromStdString(caption_));
        sub->setObjectName(QString::fromStdString(Name()));
        for (TMenuItem* item : items_)
            item->AddTo(sub);
    }
}

TMainMenu::~TMainMenu()
{
    for (TMenuItem* item : items_)
        item->menu_ = nullptr;
}

bool TMainMenu::AdoptChild(TComponent* child)
{
    auto* item = dynamic_cast<TMenuItem*>(child);
    if (!item)
        return false;
    item->menu_ = this;
    items_.push_back(item);
    return true;
}

void TMainMenu::Build(QMenuBar* bar)
{
    // A top-level item becomes a menu even without children, and its own OnClick is not connected;
    // separators and clickable actions arise only below it.
    for (TMenuItem* item : items_) {
        QMenu* menu = bar->addMenu(QString::fromStdString(item->Caption()));
        menu->setObjectName(QString::fromStdString(item->Name()));
        for (TMenuItem* child : item->Items())
            child->AddTo(menu);
    }
}
