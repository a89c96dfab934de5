// The one error type of operations.
//
//   throw new OpError("not-found", "folder not found");
//   throw new OpError("duplicate-title", "A page with that name exists.", { field: "title", hint: "Rent 2" });
//   const e = toOpError(caught); // plain errors become `invalid` with their message
export type OpErrorCode =
  "invalid" | "conflict" | "locked" | "forbidden" | "not-found" | "duplicate-title" | "needs-connection";

export class OpError extends Error {
  readonly code: OpErrorCode;
  readonly field?: string;
  readonly hint?: string;

  constructor(code: OpErrorCode, message: string, extra: { field?: string; hint?: string } = {}) {
    super(message);
    this.name = "OpError";
    this.code = code;
    if (extra.field !== undefined) this.field = extra.field;
    if (extra.hint !== undefined) this.hint = extra.hint;
  }
}

/**
 * The user-facing text of any thrown value: an error's message (also of an error that
 * came through a message channel as a plain object), a thrown string as it stands, and
 * nothing for anything else, so the caller shows its own fallback text.
 */
export function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "string") return error;
  if (typeof error === "object" && error !== null) {
    const message = (error as { message?: unknown }).message;
    if (typeof message === "string") return message;
  }
  return "";
}

/** Any thrown value as an OpError: OpErrors as they are, anything else `invalid` with its message. */
export function toOpError(value: unknown, fallback = "Could not save"): OpError {
  if (value instanceof OpError) return value;
  return new OpError("invalid", messageOf(value) || fallback);
}
