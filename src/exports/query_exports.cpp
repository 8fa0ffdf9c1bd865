// Exported frames of the object queries: counts, list entries, blocks and FunctionMatch.
// List readers take a blank-filled buffer whose length is its capacity; block readers write
// names without a terminator into a buffer the caller made long enough.
#include "app/app_record.h"
#include "exports/handles.h"
#include "object/object_query.h"
#include "object/object_record.h"
#include "zendry32.h"


/***********************************************************************
 *              GetObjectError (ZENDRY32.37)
 *
 * Copies compile error n into the blank-filled buffer, like the other list readers;
 * the fourth argument is not used. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectError(ZendryObject obj, int32_t n, char* buffer, int32_t unused)
{
    if (obj == nullptr) return -1;
    return ReadListEntry(AsObject(obj)->CompileErrors, n, buffer);
}

/***********************************************************************
 *              GetGlobalVariablesCount (ZENDRY32.53)
 *
 * Returns the number of the application's global variable declarations.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetGlobalVariablesCount(ZendryApp app)
{
    if (app == nullptr) return -1;
    return ListCount(AsApp(app)->GlobalVariables);
}

/***********************************************************************
 *              GetGlobalExtFunctionsCount (ZENDRY32.54)
 *
 * Returns the number of the application's global external function declarations.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetGlobalExtFunctionsCount(ZendryApp app)
{
    if (app == nullptr) return -1;
    return ListCount(AsApp(app)->GlobalExtFunctions);
}

/***********************************************************************
 *              GetGlobalVariables (ZENDRY32.55)
 *
 * Copies global variable declaration n into the blank-filled buffer; returns its length,
 * 0 without entry n, -1 when it does not fit. A null handle gives -1.
 */
int32_t ZENDRY_API GetGlobalVariables(ZendryApp app, int32_t n, char* buffer)
{
    if (app == nullptr) return -1;
    return ReadListEntry(AsApp(app)->GlobalVariables, n, buffer);
}

/***********************************************************************
 *              GetGlobalExtFunctions (ZENDRY32.56)
 *
 * Copies global external function n into the blank-filled buffer; returns its length,
 * 0 without entry n, -1 when it does not fit. A null handle gives -1.
 */
int32_t ZENDRY_API GetGlobalExtFunctions(ZendryApp app, int32_t n, char* buffer)
{
    if (app == nullptr) return -1;
    return ReadListEntry(AsApp(app)->GlobalExtFunctions, n, buffer);
}

/***********************************************************************
 *              GetObjectReferencesCount (ZENDRY32.57)
 *
 * Returns the number of the object's references.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectReferencesCount(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return ListCount(AsObject(obj)->References);
}

/***********************************************************************
 *              GetObjectAncestorsCount (ZENDRY32.58)
 *
 * Returns the number of the object's ancestors.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectAncestorsCount(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return ListCount(AsObject(obj)->Ancestors);
}

/***********************************************************************
 *              GetObjectComponentsCount (ZENDRY32.59)
 *
 * Returns the number of control blocks the analysis found.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectComponentsCount(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return AsObject(obj)->ComponentCount;
}

/***********************************************************************
 *              GetObjectStructuresCount (ZENDRY32.60)
 *
 * Returns the number of local structures the analysis found.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectStructuresCount(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return AsObject(obj)->StructureCount;
}

/***********************************************************************
 *              GetObjectFunctionsCount (ZENDRY32.61)
 *
 * Returns the number of functions and subroutines the analysis found.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectFunctionsCount(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return AsObject(obj)->FunctionCount;
}

/***********************************************************************
 *              GetObjectVariablesCount (ZENDRY32.62)
 *
 * Returns the number of the object's instance variable entries.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectVariablesCount(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return ListCount(AsObject(obj)->Variables);
}

/***********************************************************************
 *              GetObjectSharedVarsCount (ZENDRY32.63)
 *
 * Returns the number of the object's shared variable entries.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectSharedVarsCount(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return ListCount(AsObject(obj)->SharedVariables);
}

/***********************************************************************
 *              GetObjectUEventsCount (ZENDRY32.64)
 *
 * Returns the number of the object's user event declarations.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectUEventsCount(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return ListCount(AsObject(obj)->UserEvents);
}

/***********************************************************************
 *              GetObjectComponent (ZENDRY32.65)
 *
 * Writes the name of the n-th control block, without terminator; returns 0 whether
 * or not there is one. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectComponent(ZendryObject obj, int32_t n, char* buffer)
{
    if (obj == nullptr) return -1;
    ReadComponentName(AsObject(obj)->Blocks, n, buffer);
    return 0;
}

/***********************************************************************
 *              GetObjectExtFunctionsCount (ZENDRY32.66)
 *
 * Returns the number of the object's external function declarations.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectExtFunctionsCount(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return ListCount(AsObject(obj)->ExtFunctions);
}

/***********************************************************************
 *              GetObjectEventScriptsCount (ZENDRY32.67)
 *
 * Returns the number of the object's event-script blocks, of either syntax.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectEventScriptsCount(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return AsObject(obj)->EventScriptCount;
}

/***********************************************************************
 *              GetObjectBlockCount (ZENDRY32.68)
 *
 * Returns the number of the object's script blocks.
 * A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectBlockCount(ZendryObject obj)
{
    if (obj == nullptr) return -1;
    return ListCount(AsObject(obj)->Blocks);
}

/***********************************************************************
 *              GetObjectReferences (ZENDRY32.72)
 *
 * Copies reference n's name with a NUL (at most 40 characters) and stores its entry type;
 * returns the name's length, 0 without entry n. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectReferences(ZendryObject obj, int32_t n, char* buffer,
                                       int32_t* type)
{
    if (obj == nullptr) return -1;
    return ReadReference(AsObject(obj)->References, n, buffer, type);
}

/***********************************************************************
 *              GetObjectAncestors (ZENDRY32.73)
 *
 * Copies ancestor name n into the blank-filled buffer; returns its length,
 * 0 without entry n, -1 when it does not fit. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectAncestors(ZendryObject obj, int32_t n, char* buffer)
{
    if (obj == nullptr) return -1;
    return ReadListEntry(AsObject(obj)->Ancestors, n, buffer);
}

/***********************************************************************
 *              GetObjectBlock (ZENDRY32.74)
 *
 * Writes block n's type code, offset, length and name (no terminator); returns n, or 0
 * when there is no block n (nothing written). A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectBlock(ZendryObject obj, int32_t n, unsigned char* type,
                                  int32_t* offset, int32_t* length, char* name)
{
    if (obj == nullptr) return -1;
    return ReadBlock(AsObject(obj)->Blocks, n, BlockOutputs{type, offset, length, name});
}

/***********************************************************************
 *              GetObjectBlockByType (ZENDRY32.75)
 *
 * Writes the k-th block that matches the type selector, as GetObjectBlock; returns its
 * position, 0 when there is none. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectBlockByType(ZendryObject obj, int32_t k, int32_t selector,
                                        unsigned char* type, int32_t* offset, int32_t* length,
                                        char* name)
{
    if (obj == nullptr) return -1;
    return FindBlock(AsObject(obj)->Blocks, k, selector, nullptr,
                     BlockOutputs{type, offset, length, name});
}

/***********************************************************************
 *              GetObjectBlockByControl (ZENDRY32.76)
 *
 * Writes the k-th block that matches the selector and is a script of the control; returns
 * its position, 0 when there is none or no control is named. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectBlockByControl(ZendryObject obj, int32_t k, int32_t selector,
                                           const char* control, unsigned char* type,
                                           int32_t* offset, int32_t* length, char* name)
{
    if (obj == nullptr) return -1;
    if (control == nullptr) return 0;
    return FindBlock(AsObject(obj)->Blocks, k, selector, control,
                     BlockOutputs{type, offset, length, name});
}

/***********************************************************************
 *              GetObjectVariables (ZENDRY32.80)
 *
 * Copies instance variable entry n into the blank-filled buffer; returns its length,
 * 0 without entry n, -1 when it does not fit. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectVariables(ZendryObject obj, int32_t n, char* buffer)
{
    if (obj == nullptr) return -1;
    return ReadListEntry(AsObject(obj)->Variables, n, buffer);
}

/***********************************************************************
 *              GetObjectSharedVariables (ZENDRY32.81)
 *
 * Copies shared variable entry n into the blank-filled buffer; returns its length,
 * 0 without entry n, -1 when it does not fit. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectSharedVariables(ZendryObject obj, int32_t n, char* buffer)
{
    if (obj == nullptr) return -1;
    return ReadListEntry(AsObject(obj)->SharedVariables, n, buffer);
}

/***********************************************************************
 *              GetObjectExtFunctions (ZENDRY32.82)
 *
 * Copies external function n into the blank-filled buffer; returns its length,
 * 0 without entry n, -1 when it does not fit. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectExtFunctions(ZendryObject obj, int32_t n, char* buffer)
{
    if (obj == nullptr) return -1;
    return ReadListEntry(AsObject(obj)->ExtFunctions, n, buffer);
}

/***********************************************************************
 *              GetObjectUserEvents (ZENDRY32.83)
 *
 * Copies user event declaration n into the blank-filled buffer; returns its length,
 * 0 without entry n, -1 when it does not fit. A null handle gives -1.
 */
int32_t ZENDRY_API GetObjectUserEvents(ZendryObject obj, int32_t n, char* buffer)
{
    if (obj == nullptr) return -1;
    return ReadListEntry(AsObject(obj)->UserEvents, n, buffer);
}

/***********************************************************************
 *              FunctionMatch (ZENDRY32.86)
 *
 * Returns 1 when the two prototypes declare the same function, 0 when they do not,
 * -1 when either is no function prototype (a null text included); takes no handle.
 */
int32_t ZENDRY_API FunctionMatch(const char* first, const char* second)
{
    return MatchPrototypes(first, second);
}
