#pragma once

#include <memory>

namespace KIV {

// An overlay that joins the ordered overlay stack (OrderedViewsManager). It hears its visibility only
// through OnVisibilityChanged; what it does then is its own business.
//
// The stack never keeps a view alive. A view that is an engine component is watched through a Ref;
// any other view (a plain object) through the lifetime token below, which dies with the object, so a
// view that goes away without RemoveView is found lost instead of being called.
class IOrderedView {
  public:
    virtual ~IOrderedView() = default;
    virtual void OnVisibilityChanged(bool visible) = 0;

    std::weak_ptr<const void> lifetimeToken() const { return alive_; }

  protected:
    IOrderedView() = default;
    // A copy is another view with its own lifetime.
    IOrderedView(const IOrderedView&) {}
    IOrderedView& operator=(const IOrderedView&) { return *this; }

  private:
    std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
};

}  // namespace KIV
