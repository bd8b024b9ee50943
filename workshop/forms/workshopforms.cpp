/*
 * Registers five workshop form classes with the shell's form registry, each under its class name,
 * so that the registry can create them by name.
 */
#include "workshop/forms/workshopforms.h"
#include "workshop/forms/boardform.h"
#include "workshop/forms/repairorderform.h"
#include "workshop/forms/serviceitemchooser.h"
#include "workshop/forms/serviceitemform.h"
#include "workshop/forms/serviceobjectform.h"
#include "shell/common/formregistry.h"

namespace workshop {

void registerWorkshopForms()
{
    shell::registerFormClass<TEnterProduNoteForm>({"TEnterProduNoteForm"});
    // The board form is registered with a second string after its class name.
    shell::registerFormClass<TWorkshopBoardForm>({"TWorkshopBoardForm", "在修车辆看板"});
    shell::registerFormClass<TInitServiceObjectForm>({"TInitServiceObjectForm"});
    shell::registerFormClass<TInitServiceItemForm>({"TInitServiceItemForm"});
    // The repair statistics pick an item name through it (caller tag "维修业务统计").
    shell::registerFormClass<TListServiceItemForm>({"TListServiceItemForm"});
}

} // namespace workshop
