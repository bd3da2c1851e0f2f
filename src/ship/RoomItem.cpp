/*
 * Exposes the item's event and its Fix method to scene data.
 */
#include "ship/RoomItem.h"

#include "platform/data/Fields.h"

void RoomItem::Describe(Fields<RoomItem>& f)
{
    f.Field("OnFix", &RoomItem::OnFix).Method("Fix", &RoomItem::Fix);
}
