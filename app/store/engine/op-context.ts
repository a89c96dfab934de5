// The operation context: the working state of one running operation, its touch log
// (first "before" of every record and body touched) and the activity logged so far.
// Writes go to a small overlay and are folded into an immutable state only when
// `state` is read, so a one-record operation copies each map at most once.
import { actorText } from "./actor";
import { deepEqual } from "../records/deep-equal";
import { OpError } from "./op-error";
import { applyChanges } from "../records/state";
import { formerIdMap } from "../records/views";
import type {
  Change,
  LoggedActivity,
  NewRecord,
  OpCall,
  OpContext,
  OpEnv,
  VaultRecord,
  VaultState,
} from "../types";

export class WorkingContext implements OpContext {
  readonly call: OpCall;
  readonly env: OpEnv;
  readonly who: string;
  readonly now: string;
  readonly today: string;
  readonly activity: LoggedActivity[] = [];
  /** First "before" of every record touched, in order of first touch. */
  readonly recBefore = new Map<string, VaultRecord | null>();
  /** First "before" of every body touched, in order of first touch. */
  readonly bodyBefore = new Map<string, string | null>();

  private base: VaultState;
  private pendingRecs = new Map<string, VaultRecord | null>();
  private pendingBodies = new Map<string, string | null>();

  constructor(state: VaultState, call: OpCall, env: OpEnv) {
    this.base = state;
    this.call = call;
    this.env = env;
    this.who = actorText(env.actor ?? call.actor);
    this.now = env.now ?? call.at;
    this.today = this.now.slice(0, 10);
  }

  get state(): VaultState {
    if (this.pendingRecs.size === 0 && this.pendingBodies.size === 0) return this.base;
    const changes: Change[] = [];
    // The real "before" keeps incrementally updated views (slug counts) right on the way.
    const { recs, bodies } = this.base;
    for (const [id, after] of this.pendingRecs)
      changes.push({ kind: "rec", id, before: recs.get(id) ?? null, after });
    for (const [id, after] of this.pendingBodies)
      changes.push({ kind: "body", id, before: bodies.get(id) ?? null, after });
    this.base = applyChanges(this.base, changes, this.base.rev);
    this.pendingRecs = new Map();
    this.pendingBodies = new Map();
    return this.base;
  }

  get(id: string): VaultRecord | undefined {
    if (!id) return undefined;
    if (this.pendingRecs.has(id)) return this.pendingRecs.get(id) ?? undefined;
    return this.base.recs.get(id);
  }

  /** The record with that id, else the live record that lists it as a former id. */
  resolve(id: string): VaultRecord | undefined {
    const live = this.get(id);
    if (live || !id) return live;
    const owner = formerIdMap(this.state).get(id);
    return owner === undefined ? undefined : this.get(owner);
  }

  must(id: string, type?: string): VaultRecord {
    const rec = this.get(id);
    if (!rec || (type !== undefined && rec.type !== type)) {
      throw new OpError("not-found", type !== undefined ? `${type} not found` : "Record not found");
    }
    return rec;
  }

  body(id: string): string | null {
    if (this.pendingBodies.has(id)) return this.pendingBodies.get(id) ?? null;
    return this.base.bodies.get(id) ?? null;
  }

  private putRecord(id: string, rec: VaultRecord | null): void {
    if (!this.recBefore.has(id)) this.recBefore.set(id, this.get(id) ?? null);
    this.pendingRecs.set(id, rec);
  }

  private putBody(id: string, text: string | null): void {
    if (!this.bodyBefore.has(id)) this.bodyBefore.set(id, this.body(id));
    this.pendingBodies.set(id, text);
  }

  create(record: NewRecord): VaultRecord {
    if (this.resolve(record.id)) throw new OpError("invalid", `${record.id} already exists`);
    // A key given as undefined counts as not given, so it still gets its default.
    const rec = dropUndefined({
      ...record,
      aliases: record.aliases ?? [],
      archived: record.archived === undefined ? null : record.archived,
      created: this.now,
      updated: this.now,
      createdBy: this.who,
      updatedBy: this.who,
    }) as VaultRecord;
    this.putRecord(rec.id, rec);
    return rec;
  }

  patch(id: string, fields: Record<string, unknown>, stamp = true): VaultRecord {
    const cur = this.must(id);
    const next: Record<string, unknown> = { ...cur };
    for (const key of Object.keys(fields)) {
      const value = fields[key];
      if (value === undefined) delete next[key];
      else next[key] = value;
    }
    if (stamp !== false) {
      next.updated = this.now;
      next.updatedBy = this.who;
    }
    // The id is the map key; a patch never moves a record.
    next.id = cur.id;
    const rec = next as VaultRecord;
    this.putRecord(id, rec);
    return rec;
  }

  remove(id: string): VaultRecord {
    const cur = this.must(id);
    this.putRecord(id, null);
    if (this.body(id) !== null) this.putBody(id, null);
    return cur;
  }

  restore(record: VaultRecord, body?: string | null): void {
    this.putRecord(record.id, record);
    if (body !== undefined) this.setBody(record.id, body);
  }

  setBody(id: string, text: string | null): void {
    if (this.body(id) === text) return;
    this.putBody(id, text);
  }

  log(verb: string, subject: string, text: string): void {
    this.activity.push({ verb, subject, text });
  }

  changes(): Change[] {
    const out: Change[] = [];
    for (const [id, before] of this.recBefore) {
      const after = this.get(id) ?? null;
      if (!deepEqual(before, after)) out.push({ kind: "rec", id, before, after });
    }
    for (const [id, before] of this.bodyBefore) {
      const after = this.body(id);
      if (before !== after) out.push({ kind: "body", id, before, after });
    }
    return out;
  }
}

function dropUndefined(obj: Record<string, unknown>): Record<string, unknown> {
  for (const key of Object.keys(obj)) if (obj[key] === undefined) delete obj[key];
  return obj;
}
