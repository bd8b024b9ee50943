/*
 * Holds one page factory in a function-local static, so registering and creating always share it;
 * an empty factory tests false, so no page is made.
 */
#include "shell/common/homepage.h"

namespace shell {

namespace {
HomePageFactory &homePageFactory()
{
    static HomePageFactory factory;
    return factory;
}
} // namespace

void registerHomePage(HomePageFactory factory)
{
    homePageFactory() = std::move(factory);
}

HomePage *createHomePage(QWidget *parent)
{
    return homePageFactory() ? homePageFactory()(parent) : nullptr;
}

} // namespace shell
