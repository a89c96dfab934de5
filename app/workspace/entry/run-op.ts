// Operations sent by the entry screens: no engine toast, and a failure comes back as a
// rejected promise with the operation's error, so the screen shows it beside the draft.
import { OpError } from "../../store/engine/op-error";
import type { Dispatcher } from "../../store/engine/dispatch";
import type { JournalEntry, OpArgs } from "../../store/types";

export async function runQuietOp(
  dispatch: Dispatcher["dispatch"],
  name: string,
  args: OpArgs,
): Promise<JournalEntry | undefined> {
  let failure: OpError | null = null;
  const entry = await dispatch(name, args, {
    quiet: true,
    onError: (error) => {
      failure = error;
    },
  });
  if (failure) throw failure;
  return entry;
}

export function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : typeof error === "string" ? error : "";
}
