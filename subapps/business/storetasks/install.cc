/*
 * Makes the store-task screens known to the app in a single call. Each screen type is passed to
 * registerScreen as a template argument, which is why the header of each one is included here. The
 * two main menu screens are registered a second time as app modules, under their class names and
 * with a function that builds them on demand. The function keeps no state of its own and hands
 * nothing back.
 */
#include "subapps/business/storetasks/install.h"

#include "apps/ui/app_msg_screens.h"
#include "subapps/business/shell/ui/install.h"
#include "subapps/business/storetasks/clerk/brand_picker.h"
#include "subapps/business/storetasks/clerk/feedback_form.h"
#include "subapps/business/storetasks/clerk/feedback_screens.h"
#include "subapps/business/storetasks/clerk/my_sales_tasks.h"
#include "subapps/business/storetasks/clerk/new_product_report.h"
#include "subapps/business/storetasks/clerk/store_menu.h"
#include "subapps/business/storetasks/customercount/zive_page.h"
#include "subapps/business/storetasks/manager/business_menu.h"
#include "subapps/business/storetasks/manager/coupons.h"
#include "subapps/business/storetasks/manager/new_products.h"
#include "subapps/business/storetasks/manager/picture_view.h"
#include "subapps/business/storetasks/manager/price_changes.h"
#include "subapps/business/storetasks/manager/receipt_screens.h"
#include "subapps/business/storetasks/manager/sales_task_lists.h"
#include "subapps/business/storetasks/manager/sales_task_pickers.h"
#include "subapps/business/storetasks/manager/sales_task_splits.h"
#include "subapps/business/storetasks/manager/shortage_categories.h"
#include "subapps/business/storetasks/manager/shortage_lists.h"
#include "subapps/business/storetasks/manager/shortage_approval.h"
#include "subapps/business/storetasks/manager/shortage_weeks.h"

namespace business {

// Runs straight through without conditions, so the set of screens does not depend on the user or
// on any setting. A new screen needs its header above and a line in this list; leaving out the
// line still compiles, and the screen is then not registered by this call.
void installStoreTasks() {
  // This screen and the next come up again at the end, where they are also given to the app grid.
  registerScreen<KTWStoreMainViewController>();
  registerScreen<KTWBusinessMainViewController>();
  registerScreen<VeskStore_FeedbackViewController>();
  registerScreen<VeskStore_FeedbackCountViewController>();
  registerScreen<VeskFeedbackXXXViewController>();
  registerScreen<VeskStore_AddStoreViewController>();
  registerScreen<VeskBusiness_FeedbackViewController>();
  registerScreen<VeskBusiness_OutOfStoreViewController>();
  registerScreen<VeskShortageNotViewController>();
  registerScreen<VeskShortageByWeeklyViewController>();
  registerScreen<VeskAgreeRefuseViewController>();
  registerScreen<VeskStore_SaletaskViewController>();
  registerScreen<VeskBusiness_StoretaskViewController>();
  registerScreen<VeskBusiness_StoretaskDetailViewController>();
  registerScreen<VeskBusiness_AddSplittaskViewController>();
  registerScreen<VeskBusiness_SplittaskViewController>();
  registerScreen<VeskBusiness_SplittaskDetailViewController>();
  registerScreen<VeskBusiness_ZGStoretaskViewController>();
  registerScreen<VeskBusiness_ZGStoretaskDetailViewController>();
  registerScreen<VeskBusiness_ZGAddSplittaskViewController>();
  registerScreen<FindStaffViewController>();
  registerScreen<FindPinleiViewController>();
  // The customer-count page is registered as a screen alone; it gets no app module below.
  registerScreen<ZiveMainViewController>();
  registerScreen<VeskBusiness_PriceChangedViewController>();
  registerScreen<VeskBusiness_PriceChangedDetialViewController>();
  registerScreen<VeskBusiness_ShopManagerViewController>();
  registerScreen<VeskBusiness_ShopManagerTableViewController>();
  registerScreen<VeskBusiness_ShopManagerDetailViewController>();
  registerScreen<VeskStore_NewProductCallViewController>();
  registerScreen<VeskStore_NewProductInformationAeraViewController>();
  registerScreen<VeskStore_ChooseClassifyViewController>();
  registerScreen<VeskBusiness_NewProductViewController>();
  registerScreen<VeskBusiness_NewProductDetailViewController>();
  registerScreen<VeskBusiness_ImageViewController>();
  // Pushed on the grid's own stack, as the grid pushes any screen.
  apps::registerAppModule(KTWStoreMainViewController::kClassName,
                          [](const std::string&) { return std::make_shared<KTWStoreMainViewController>(); });
  // The key is the constant of the same class the function builds, so renaming the class's
  // constant keeps the two together. The function ignores its text argument and makes a new
  // controller at each call, so two openings share no page state. It captures nothing and can be
  // kept after this function has returned.
  apps::registerAppModule(KTWBusinessMainViewController::kClassName,
                          [](const std::string&) { return std::make_shared<KTWBusinessMainViewController>(); });
}

}  // namespace business
