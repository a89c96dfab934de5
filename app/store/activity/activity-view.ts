// Pure pieces of the Activity section: actor labels, the grouping of entries into
// rows, and the toggle's summary text. The section itself renders these.
import { wallClockMs } from "./activity";
import type { ActivityEntry } from "../types";

/** Consecutive entries of one agent closer than this share a row. */
export const AGENT_ROW_MS = 600_000;

export type ActorMarker = "agent" | "dot" | "avatar";

/** "you" for the user on any device, the agent's own name for an agent, else the actor text. */
export function actorLabel(actor: string): string {
  if (actor.startsWith("olin")) return "you";
  if (actor.startsWith("agent/")) return actor.slice("agent/".length);
  return actor;
}

export function actorMarker(actor: string): ActorMarker {
  if (actor.startsWith("agent/")) return "agent";
  if (actor === "rule" || actor === "import" || actor === "manual") return "dot";
  return "avatar";
}

export interface ActivityRow {
  actor: string;
  label: string;
  marker: ActorMarker;
  /** The first entry's text with its first letter in lower case. */
  text: string;
  /** "+{n − 1}" when the row holds n > 1 entries, else "". */
  more: string;
  /** The first entry's time, for the relative stamp at the right. */
  at: string;
  entries: ActivityEntry[];
}

function lowerFirst(text: string): string {
  return text.length === 0 ? text : text[0]!.toLowerCase() + text.slice(1);
}

/** Rows from entries given newest first: an agent's entries within ten minutes of its row's first entry join it. */
export function activityRows(entries: readonly ActivityEntry[]): ActivityRow[] {
  const groups: ActivityEntry[][] = [];
  for (const entry of entries) {
    const row = groups[groups.length - 1];
    const first = row?.[0];
    if (
      row &&
      first &&
      first.actor === entry.actor &&
      entry.actor.startsWith("agent/") &&
      Math.abs(wallClockMs(first.at) - wallClockMs(entry.at)) < AGENT_ROW_MS
    ) {
      row.push(entry);
    } else {
      groups.push([entry]);
    }
  }
  return groups.map((group) => {
    const first = group[0]!;
    return {
      actor: first.actor,
      label: actorLabel(first.actor),
      marker: actorMarker(first.actor),
      text: lowerFirst(first.text),
      more: group.length > 1 ? `+${group.length - 1}` : "",
      at: first.at,
      entries: group,
    };
  });
}

/** "Activity · {n} · last by {label} {relative time}", or null when there is nothing to show. */
export function activitySummary(
  entries: readonly ActivityEntry[],
  relative: (at: string) => string,
): string | null {
  const newest = entries[0];
  if (!newest) return null;
  return `Activity · ${entries.length} · last by ${actorLabel(newest.actor)} ${relative(newest.at)}`;
}
