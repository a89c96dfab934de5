// The one error type of operations.
//
//   throw new OpError("not-found", "folder not found");
//   throw new OpError("duplicate-title", "A page with that name exists.", { field: "title", hint: "Rent 2" });
//   const e = toOpError(caught); // plain errors become `invalid` with their message
export type OpErrorCode =
  "invalid" | "conflict" | "locked" | "forbidden" | "not-found" | "duplicate-title" | "needs-connection";

export const OP_ERROR_CODES: readonly OpErrorCode[] = [
  "invalid",
  "conflict",
  "locked",
  "forbidden",
  "not-found",
  "duplicate-title",
  "needs-connection",
];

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

export function isOpError(value: unknown): value is OpError {
  return value instanceof OpError;
}

/** Any thrown value as an OpError: OpErrors as they are, anything else `invalid` with its message. */
export function toOpError(value: unknown, fallback = "Could not save"): OpError {
  if (value instanceof OpError) return value;
  const message = value instanceof Error ? value.message : typeof value === "string" ? value : "";
  return new OpError("invalid", message || fallback);
}
