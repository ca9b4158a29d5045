/*
 * Adds and removes one object's button in a list that many objects share. Ready and BindContent
 * find the scene nodes, Show clones the template under the content node, and Remove destroys that
 * clone. No count is stored: whether the list is still needed is worked out from the content
 * node's children at each removal.
 */
#include "loot/PickupList.hpp"

#include "platform/app/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace isl {

bool PickupList::Ready(Application& app, bool warn) {
  if (PickViewRoot && ButtomSample) return true;
  if (warn) Log::Warning("Finding PickViewRoot & ButtomSample");
  PickViewRoot = app.Find(kRootPath);
  ButtomSample = app.Find(kTemplatePath);
  // ItemView hangs off the root, so it is looked up again after the root changes.
  BindContent();
  return false;
}

void PickupList::BindContent() {
  // Cleared first, so a missing root or viewport leaves null and not the content of an earlier
  // root.
  ItemView = nullptr;
  if (SceneNode* root = PickViewRoot.get())
    if (SceneNode* viewport = root->Find("Viewport")) ItemView = viewport->Find("Content");
}

void PickupList::Show(Application& app, std::function<void()> onClick) {
  SceneNode* sample = ButtomSample.get();
  SceneNode* content = ItemView.get();
  if (!sample || !content) return;
  SceneNode& copy = app.Instantiate(*sample, content);
  copy.set_localScale(sample->localScale());
  // The template is inactive, so the copy has to be switched on to be visible and to count in
  // Remove.
  copy.SetActive(true);
  if (Button* b = copy.GetComponentInChildren<Button>(true)) {
    if (Image* img = b->node().GetComponent<Image>()) img->sprite = icon;
    b->onClick.AddListener([fn = std::move(onClick)] {
      if (fn) fn();
    });
  }
  if (!label.empty())
    if (SceneNode* t = copy.Find("Text"))
      if (Text* text = t->GetComponent<Text>()) text->text = label;
  button = &copy;
  if (SceneNode* root = PickViewRoot.get()) root->SetActive(true);
  show = true;
}

void PickupList::Remove(Application& app) {
  SceneNode* leaving = button.get();
  bool wasActive = leaving && leaving->activeSelf() && !leaving->pendingDestroy();
  if (leaving) app.Destroy(*leaving);
  SceneNode* content = ItemView.get();
  if (!content) return;
  // Counted now, before the destroy takes effect: the leaving one included,
  // buttons already on their way out (removed earlier this frame) not, so
  // two removals in one frame still hide an emptied list.
  int active = wasActive ? 1 : 0;
  for (auto& child : content->children())
    if (child.get() != leaving && child->activeSelf() && !child->pendingDestroy() &&
        child->GetComponentInChildren<Button>(true))
      ++active;
  // With buttons A and B, removing A counts 2 and the list stays; removing B in the same frame
  // skips A, counts 1 and hides it.
  if (active < 2)
    if (SceneNode* root = PickViewRoot.get()) root->SetActive(false);
}

}  // namespace isl
