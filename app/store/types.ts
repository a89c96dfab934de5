// Shared types of the record store: vault content, records, vault state, changes,
// operations (definition, call, context, journal entry) and the backend interface
// that the window-side dispatch talks to.
//
//   import type { VaultContent, VaultRecord, VaultState, Change, OpDef, OpContext } from "./types";
//
// Records are open: keys not named here are kept unchanged, hence the index signatures.

/** "YYYY-MM-DD". */
export type Day = string;
/** "YYYY-MM-DDTHH:MM" or "YYYY-MM-DDTHH:MM:SS", zone-less wall-clock time. */
export type Timestamp = string;

// ---------------------------------------------------------------- records

export type NotePropertyType = "text" | "number" | "checkbox" | "date";

/** One entry of a note's `body.properties` list. */
export interface NoteProperty {
  id: string;
  name: string;
  type: NotePropertyType;
  value: string | number | boolean;
  [key: string]: unknown;
}

export interface BodyFacet {
  /** Id of the notes folder the note lives in. */
  folder: string;
  date?: Day;
  title?: string;
  slug?: string;
  properties?: NoteProperty[];
  /** Set once a change came from something other than the user. */
  outside?: boolean;
  [key: string]: unknown;
}

export type TaskStatus = "todo" | "doing" | "waiting" | "done";

export interface TaskFacet {
  status: TaskStatus;
  done: Timestamp | null;
  day?: Day;
  deadline?: Day;
  duration?: number;
  rank?: string;
  [key: string]: unknown;
}

export interface TimeFacet {
  start: Timestamp;
  end: Timestamp;
  allDay: boolean;
  source: "seed" | "ical" | "google" | "den";
  [key: string]: unknown;
}

export interface LinksFacet {
  people?: string[];
  project?: string;
  place?: string;
  about?: string[];
  aboutAt?: number;
  [key: string]: unknown;
}

export interface ReminderEntry {
  key: string;
  [key: string]: unknown;
}

export type Facet = "body" | "task" | "time" | "links" | "reminders";

/** A value and everything inside it read-only. */
export type DeepReadonly<T> = T extends (...args: never[]) => unknown
  ? T
  : T extends object
    ? { readonly [K in keyof T]: DeepReadonly<T[K]> }
    : T;

/** A record of any type, never changed in place. */
export type VaultRecord = DeepReadonly<RecordFields>;

/** A record of any type. Item/folder/person/settings fields are optional here; the schema check enforces them per type. */
export interface RecordFields {
  id: string;
  type: string;
  slug: string;
  title: string | null;
  aliases: string[];
  archived: Timestamp | null;
  created: Timestamp;
  createdBy: string;
  updated: Timestamp;
  updatedBy: string;
  ids?: string[];
  reminders?: ReminderEntry[];
  demo?: true;
  seeded?: true;
  // item facets
  body?: BodyFacet;
  task?: TaskFacet;
  time?: TimeFacet;
  links?: LinksFacet;
  // folder fields
  tree?: "notes" | "wiki";
  parent?: string | null;
  dir?: string;
  locked?: boolean;
  bind?: string;
  role?: string;
  vantaOrder?: string[];
  [key: string]: unknown;
}

/** A record as handed to `OpContext.create`: the engine fills aliases, archived and the stamps. */
export interface NewRecord {
  id: string;
  type: string;
  slug: string;
  title: string | null;
  aliases?: string[];
  archived?: Timestamp | null;
  body?: BodyFacet;
  task?: TaskFacet;
  time?: TimeFacet;
  links?: LinksFacet;
  reminders?: ReminderEntry[];
  [key: string]: unknown;
}

// ---------------------------------------------------------------- vault content

export interface ActivityEntry {
  verb: string;
  subject: string;
  text: string;
  tx: string;
  at: Timestamp;
  actor: string;
}

/** An activity entry as an operation logs it, before the engine stamps it. */
export interface LoggedActivity {
  verb: string;
  subject: string;
  text: string;
}

export interface VaultMeta {
  schemaVersion: number;
  seedVersion: number;
  rev: number;
  origin: string;
  writes: number;
  [key: string]: unknown;
}

export type Prefs = Record<string, unknown>;

/** The notebook document, never changed in place; its entries are checked and typed by the notes code. */
export type NotebookDoc = DeepReadonly<NotebookFields>;

/** The notebook document's fields. */
export interface NotebookFields {
  attachments: unknown[];
  history: unknown[];
  templates: unknown[];
  views: unknown[];
  bookmarks?: unknown[];
  [key: string]: unknown;
}

export type BodyPair = [id: string, text: string];

/** The decrypted vault document, never changed in place. */
export type VaultContent = DeepReadonly<VaultContentFields>;

/** The decrypted vault document's fields. */
export interface VaultContentFields {
  version: 2;
  recs: VaultRecord[];
  bodies: BodyPair[];
  activity: ActivityEntry[];
  meta: VaultMeta;
  prefs: Prefs;
  notebook?: NotebookDoc;
  [key: string]: unknown;
}

// ---------------------------------------------------------------- vault state

/** Immutable in-memory state. Never mutate: `applyChanges` yields a new one sharing unchanged maps. */
export interface VaultState {
  readonly recs: ReadonlyMap<string, VaultRecord>;
  readonly bodies: ReadonlyMap<string, string>;
  readonly etags: ReadonlyMap<string, string>;
  readonly rev: number;
}

export interface RecChange {
  kind: "rec";
  id: string;
  before: VaultRecord | null;
  after: VaultRecord | null;
}

export interface BodyChange {
  kind: "body";
  id: string;
  before: string | null;
  after: string | null;
}

export type Change = RecChange | BodyChange;

// ---------------------------------------------------------------- operations

export type OpMode = "offline" | "online";
export type OpRole = "web" | "cli" | "agent-intake" | "import" | "wiki-intake" | "rule";
// The error type lives with the engine and imports nothing back from here.
import type { OpError, OpErrorCode } from "./engine/op-error";
export type { OpErrorCode };

/** Who makes a call: `olin` (the user), `rule`, `import`, `manual` or "agent/…". */
export interface Actor {
  who: string;
  device?: string;
}

export type OpArgs = Record<string, unknown>;

/** What dispatch submits to the backend. */
export interface OpCall {
  opId: string;
  op: string;
  args: OpArgs;
  at: Timestamp;
  actor: Actor;
}

/** Given by the backend to `execOp`. */
export interface OpEnv {
  now: Timestamp;
  actor: Actor;
  journal: (txId: string) => JournalEntry | undefined;
}

export interface OpToast {
  text: string;
  undo?: boolean;
  name?: string;
}

/** What `exec` may return. */
export interface OpResult {
  toast?: OpToast;
  nav?: string;
  regenerate?: string[];
}

/** The transaction record returned by `execOp`. */
export interface JournalEntry {
  txId: string;
  op: string;
  actor: Actor;
  at: Timestamp;
  changes: Change[];
  undoable: boolean;
  activity: ActivityEntry[];
  toast?: OpToast;
  nav?: string;
  regenerate?: string[];
}

/** What an operation works through. Every change is applied to `state` at once. */
export interface OpContext {
  /** The working state (starts as the submitted state). */
  readonly state: VaultState;
  readonly call: OpCall;
  readonly env: OpEnv;
  /** Actor text written into records and activity. */
  readonly who: string;
  readonly now: Timestamp;
  readonly today: Day;
  get(id: string): VaultRecord | undefined;
  must(id: string, type?: string): VaultRecord;
  body(id: string): string | null;
  create(record: NewRecord): VaultRecord;
  patch(id: string, fields: Partial<VaultRecord> & Record<string, unknown>, stamp?: boolean): VaultRecord;
  remove(id: string): VaultRecord;
  restore(record: VaultRecord, body?: string | null): void;
  setBody(id: string, text: string | null): void;
  log(verb: string, subject: string, text: string): void;
  changes(): Change[];
}

/**
 * What an operation's own code receives: the keys of its argument type, each
 * optional and unchecked (stored calls, bulk steps and other windows are untyped,
 * so every operation checks its arguments itself).
 */
export type Unchecked<T> = { [P in keyof T]?: unknown };

/** Operation name -> argument type, as each family exports it and screens dispatch it. */
export type OpArgsMap = object;

export type OpExec<A = unknown> = (ctx: OpContext, args: A) => OpResult | void | undefined;

export interface OpDef<A = unknown> {
  name: string;
  label: string;
  mode: OpMode;
  undoable: boolean;
  bulk?: boolean;
  protected?: boolean;
  roles: OpRole[];
  /** Arguments that receive a generated id when the caller leaves them out. */
  ids?: string[];
  // A method, so a list of definitions can hold each with its own argument type.
  exec(ctx: OpContext, args: A): OpResult | void | undefined;
}

// ---------------------------------------------------------------- backend (implemented in the backend module)

export interface BackendStatus {
  online: boolean;
  pending: number;
  locked: boolean;
  channel: string;
}

export interface Subscribable<T> {
  get(): T;
  /** The listener receives the current value at once; returns the unsubscribe function. */
  subscribe(listener: (value: T) => void): () => void;
}

export type SubmitOutcome =
  { kind: "applied"; state: VaultState; entry: JournalEntry } | { kind: "rejected"; error: OpError };

/** The backend as the window side sees it. */
export interface Backend {
  readonly kind: "local";
  readonly status: Subscribable<BackendStatus>;
  journal(txId: string): JournalEntry | undefined;
  init(): Promise<{ state: VaultState; activityCount: number }>;
  /** Queues the call; never throws. */
  submit(call: OpCall, context?: unknown): Promise<SubmitOutcome>;
  onRemote(listener: (state: VaultState) => void): () => void;
  loadBody(id: string): string;
  activity(id: string): ActivityEntry[];
  stepUp(reason: string): Promise<boolean>;
  exportAll(): Promise<never>;
}
