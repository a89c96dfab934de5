// Every operation a screen may dispatch, by name, with its argument type: the
// generic, notes and money families joined.
import type { MoneyOpArgs } from "../../money/ops/op-args";
import type { NotesOpArgs } from "../../notes/ops/op-args";
import type { Dispatcher } from "../../store/engine/dispatch";
import type { StoreOpArgs } from "../../store/ops/op-args";

export type AppOpArgs = StoreOpArgs & NotesOpArgs & MoneyOpArgs;
export type AppOpName = keyof AppOpArgs;
export type AppDispatcher = Dispatcher<AppOpArgs>;
