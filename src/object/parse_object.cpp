// The analysis pass. For now it only marks the record analysed; the scans come next.
#include "object/parse_object.h"

#include "object/object_record.h"

int ParseObjectSource(ObjectRecord* obj)
{
    obj->Mode = 3;
    return 1;
}
