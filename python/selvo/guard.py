"""Protecting whole conversations with a language model.

A :class:`PromptGuard` holds the settings of the personal-data engine; a
:class:`Conversation` holds one vault, so that a value keeps its placeholder
across the turns of a conversation and across tool calls. The conversation
masks OpenAI-style chat messages on the way out (text content and content
parts, the ``name`` field, tool definitions, and the JSON arguments of tool
calls, masked inside their JSON strings so the JSON stays valid) and
restores the model's answer on the way back, with the Turkish case endings
the model attached to a placeholder re-formed for the real value. A
:class:`StreamRestorer` does the same for an answer that arrives in pieces.

A placeholder the model invents or mangles ("{{AD_7}}" for a vault with one
name, "{{ad_1}}", "{{ AD_1 }}") is left as written and reported in
:attr:`Conversation.unresolved`; it is never guessed.

>>> guard = PromptGuard()
>>> conv = guard.conversation()
>>> masked = conv.protect([{"role": "user", "content": "Ayşe Yılmaz'a 0532 123 45 67'den ulaşın."}])
>>> masked[0]["content"]
"{{AD_1}}'a {{TEL_1}}'den ulaşın."
>>> conv.restore_text("{{AD_1}}'e yazdım.")
"Ayşe Yılmaz'a yazdım."
"""

from __future__ import annotations

import copy
import json
import logging
import re
from collections.abc import Iterable, Mapping
from typing import Any

from . import _core

__all__ = ["PromptGuard", "Conversation", "StreamRestorer", "GuardError"]

log = logging.getLogger("selvo.guard")

# Text that looks like a placeholder a model wrote: braces around a label
# and a number, in any case, with blanks anywhere inside.
_PLACEHOLDER_LIKE = re.compile(r"\{\{\s*[A-Za-zÇĞİÖŞÜçğıöşü_]+\s*_\s*\d+\s*\}\}")
# The apostrophes models write before an ending.
_APOSTROPHES = "'\u2019\u00b4"
# The keys of a chat message that hold its structure, not what people wrote:
# kept as they are when masking and restoring.
_STRUCTURAL = frozenset({
    "role", "type", "id", "tool_call_id", "detail", "format", "url", "data", "file_data", "file_id",
    "mime_type", "media_type", "index", "finish_reason", "model", "object",
})
# A held-back tail longer than this cannot be a placeholder with its ending.
_MAX_HOLD = 256
# An opened placeholder is held this long waiting for its closing braces.
_MAX_OPEN = 48


class GuardError(Exception):
    """Masking failed; nothing should be sent to the model."""


class PromptGuard:
    """The settings of personal-data detection for one application.

    The keyword arguments are those of :class:`selvo.TurkishPiiEngine`
    (``use_embeddings``, ``disabled_types``, ``preserve_corporate_emails``);
    ``mode`` is the masking mode (``"placeholder"`` by default; only that
    mode keeps a streamed answer restorable piece by piece for every value).
    """

    def __init__(self, *, mode: str = "placeholder", **engine_settings: Any) -> None:
        self.mode = mode
        self.engine_settings = dict(engine_settings)
        self.engine = _core.TurkishPiiEngine(**self.engine_settings)

    def conversation(self, vault: _core.PiiVault | str | None = None) -> "Conversation":
        """A conversation with a new vault, or with `vault` (a PiiVault or
        its JSON) to go on with an earlier one."""
        return Conversation(self, vault)

    def __reduce__(self):
        return (_rebuild_guard, (self.mode, self.engine_settings))


def _rebuild_guard(mode: str, settings: dict) -> PromptGuard:
    return PromptGuard(mode=mode, **settings)


class Conversation:
    """One conversation: its vault and what its restore found unresolved."""

    def __init__(self, guard: PromptGuard | None = None, vault: _core.PiiVault | str | None = None) -> None:
        self.guard = guard if guard is not None else PromptGuard()
        if vault is None:
            self.vault = _core.PiiVault()
        elif isinstance(vault, str):
            self.vault = _core.PiiVault.from_json(vault)
        else:
            self.vault = vault
        #: Placeholder-like text of the last restore that the vault does not
        #: know ("{{AD_9}}", "{{ad_1}}"), left as written.
        self.unresolved: list[str] = []
        self._key_cache: tuple[int, frozenset[str]] | None = None

    # -- serialisation ---------------------------------------------------

    def to_json(self) -> str:
        """The vault as JSON, to keep the conversation between requests."""
        return self.vault.to_json()

    @classmethod
    def from_json(cls, text: str, guard: PromptGuard | None = None) -> "Conversation":
        return cls(guard, text)

    def __reduce__(self):
        return (_rebuild_conversation, (self.guard, self.vault.to_json()))

    def __len__(self) -> int:
        return len(self.vault)

    def scoped(self, sent: Any) -> "Conversation":
        """A conversation that restores only the placeholders occurring in
        `sent` (the masked request, as sent to the model). A model can only
        know those; any other placeholder in its answer is left as written
        and reported, so a vault shared by mistake never gives out a value
        the request did not hold."""
        text = sent if isinstance(sent, str) else json.dumps(sent, ensure_ascii=False, default=str)
        keys = self._keys()
        if all(k.startswith("{{") for k in keys):
            seen = {m.group(0) for m in _PLACEHOLDER_LIKE.finditer(text)} & keys
        else:  # surrogates and other modes: keys of any shape
            seen = {k for k in keys if k in text}
        if len(seen) == len(keys):
            return self
        data = json.loads(self.vault.to_json())
        entries = {k: v for k, v in data["placeholder_to_entry"].items() if k in seen}
        data["placeholder_to_entry"] = entries
        data["original_to_placeholder"] = {o: k for o, k in data["original_to_placeholder"].items() if k in seen}
        return Conversation(self.guard, json.dumps(data, ensure_ascii=False))

    # -- masking -----------------------------------------------------------

    def protect_text(self, text: str, *, context: str | None = None) -> str:
        """`text` with its personal data replaced by this conversation's
        placeholders. `context` (a field name, for example) is read with the
        text when deciding what it holds, and is not masked."""
        if not isinstance(text, str) or not text:
            return text
        try:
            if context:
                # A key such as "son_kullanma" reads as the words it joins.
                prefix = re.sub(r"[_\-.]+", " ", context).strip() + ": "
                masked = self.guard.engine.mask_with_vault(prefix + text, self.vault, self.guard.mode)["masked_text"]
                if masked.startswith(prefix):
                    return masked[len(prefix):]
            return self.guard.engine.mask_with_vault(text, self.vault, self.guard.mode)["masked_text"]
        except Exception as exc:  # the engine refuses, or a fault: fail closed
            raise GuardError(f"masking failed: {type(exc).__name__}") from None

    def protect(self, messages: Iterable[Mapping[str, Any]], tools: Iterable[Mapping[str, Any]] | None = None):
        """Masked copies of OpenAI-style chat messages (and, when given, of
        tool definitions: then a pair ``(messages, tools)`` is returned).
        The input is not changed."""
        masked = [self.protect_message(m) for m in messages]
        if tools is None:
            return masked
        return masked, [self.protect_tool(t) for t in tools]

    def protect_message(self, message: Mapping[str, Any]) -> dict:
        """A masked copy of one chat message. Every string in it is masked
        except the message's structure (roles, types, ids, function names,
        URLs and base64 data): content and content parts, refusals, file
        names and fields this code does not know alike. The ``name`` of a
        participant is masked as a name, and tool-call arguments inside
        their JSON."""
        out = {}
        for key, value in dict(message).items():
            if key == "name" and isinstance(value, str):
                out[key] = self._protect_name(value)
            else:
                out[key] = self._protect_tree(value, key)
        return out

    def _protect_tree(self, value: Any, key: str | None) -> Any:
        if isinstance(value, str):
            if key in _STRUCTURAL or key == "name":
                return value
            if key == "arguments":
                return self.protect_json_text(value)
            return self.protect_text(value)
        if isinstance(value, list):
            return [self._protect_tree(v, key) for v in value]
        if isinstance(value, dict):
            return {k: self._protect_tree(v, k) for k, v in value.items()}
        return value

    def protect_tool(self, tool: Mapping[str, Any]) -> dict:
        """A tool definition with the texts people write in it (descriptions,
        examples, defaults, enumerated values) masked; names, types and the
        schema's structure stay."""
        return _map_strings(copy.deepcopy(dict(tool)), self._protect_schema_string)

    def protect_json_text(self, text: str) -> str:
        """Tool-call arguments: every string (and number) value masked inside
        the JSON, read together with its key; the result is valid JSON. Text
        that is not JSON is masked as text."""
        try:
            value = json.loads(text)
        except (ValueError, TypeError):
            return self.protect_text(text)
        out = json.dumps(self._protect_json_value(value, None), ensure_ascii=False)
        # A value may be personal only in the light of its neighbours (a
        # medicine name alone in a list, next to the diagnosis): read the
        # masked document whole, let the vault learn what that finds, and
        # mask value by value again, so the vault's known values are caught
        # wherever they stand and the JSON keeps its shape.
        try:
            if self.guard.engine.detect(out):
                self.guard.engine.mask_with_vault(out, self.vault, self.guard.mode)
                out = json.dumps(self._protect_json_value(value, None), ensure_ascii=False)
        except GuardError:
            raise
        except Exception as exc:
            raise GuardError(f"masking failed: {type(exc).__name__}") from None
        return out

    def _protect_json_value(self, value: Any, key: str | None) -> Any:
        if isinstance(value, str):
            return self.protect_text(value, context=key)
        if isinstance(value, bool) or value is None:
            return value
        if isinstance(value, (int, float)):
            as_text = json.dumps(value)
            masked = self.protect_text(as_text, context=key)
            return value if masked == as_text else masked
        if isinstance(value, list):
            return [self._protect_json_value(v, key) for v in value]
        if isinstance(value, dict):
            return {k: self._protect_json_value(v, k) for k, v in value.items()}
        return value

    def _protect_part(self, part: Any) -> Any:
        if isinstance(part, dict) and part.get("type") == "text" and isinstance(part.get("text"), str):
            part = dict(part)
            part["text"] = self.protect_text(part["text"])
        return part

    def _protect_name(self, name: str) -> str:
        # The name field allows letters, digits, "_" and "-" only: a name
        # found in it is replaced by its placeholder without the braces.
        masked = self.protect_text(name.replace("_", " ").replace("-", " "))
        if masked == name.replace("_", " ").replace("-", " "):
            return name
        return re.sub(r"[^A-Za-z0-9_-]+", "_", masked).strip("_") or "kullanici"

    def _protect_schema_string(self, key: str | None, value: str) -> str:
        if key in ("name", "type", "format", "$ref", "pattern") or key is None and not value.strip():
            return value
        return self.protect_text(value, context=key)

    # -- restoring -----------------------------------------------------------

    def restore_text(self, text: str) -> str:
        """The model's text with every placeholder of the vault replaced by
        its value, endings re-formed. Placeholder-like text the vault does
        not know is left as written and listed in :attr:`unresolved`."""
        if not isinstance(text, str):
            return text
        restored = self.vault.restore(text)
        self._note_unresolved(restored)
        return restored

    def restore_message(self, message: Mapping[str, Any]) -> dict:
        """A copy of a model's message with every placeholder in it restored:
        content, content parts, refusals, and tool-call arguments inside
        their JSON strings."""
        unresolved: list[str] = []

        def walk(value: Any, key: str | None) -> Any:
            if isinstance(value, str):
                if key in _STRUCTURAL:
                    return value
                out = self.restore_json_text(value) if key == "arguments" else self.restore_text(value)
                unresolved.extend(self.unresolved)
                return out
            if isinstance(value, list):
                return [walk(v, key) for v in value]
            if isinstance(value, dict):
                return {k: walk(v, k) for k, v in value.items()}
            return value

        restored = {k: walk(v, k) for k, v in dict(message).items()}
        self.unresolved = unresolved
        return restored

    def restore_json_text(self, text: str) -> str:
        """Tool-call arguments with placeholders restored inside the JSON
        strings, so that values with quotes keep the JSON valid."""
        try:
            value = json.loads(text)
        except (ValueError, TypeError):
            return self.restore_text(text)
        found: list[str] = []

        def restore(key: str | None, s: str) -> str:
            out = self.restore_text(s)
            found.extend(self.unresolved)
            return out

        restored = json.dumps(_map_strings(value, restore), ensure_ascii=False)
        self.unresolved = found
        return restored

    def stream_restorer(self) -> "StreamRestorer":
        """A restorer for an answer that arrives in pieces."""
        return StreamRestorer(self)

    def _keys(self) -> frozenset[str]:
        """The vault's placeholders (cached until the vault grows)."""
        size = len(self.vault)
        if self._key_cache is None or self._key_cache[0] != size:
            self._key_cache = (size, frozenset(self.vault.get_mapping()))
        return self._key_cache[1]

    def _note_unresolved(self, restored: str) -> None:
        if "{{" not in restored:
            self.unresolved = []
            return
        keys = self._keys()
        self.unresolved = [m.group(0) for m in _PLACEHOLDER_LIKE.finditer(restored) if m.group(0) not in keys]
        if self.unresolved:
            # Placeholders carry no personal data; their count is enough.
            log.warning("selvo: %d placeholder(s) in the answer are not in the conversation's vault",
                        len(self.unresolved))


def _rebuild_conversation(guard: PromptGuard, vault_json: str) -> Conversation:
    return Conversation(guard, vault_json)


def _map_strings(value: Any, f, key: str | None = None) -> Any:
    """`value` with f(key, s) applied to every string inside it."""
    if isinstance(value, str):
        return f(key, value)
    if isinstance(value, list):
        return [_map_strings(v, f, key) for v in value]
    if isinstance(value, dict):
        return {k: _map_strings(v, f, k) for k, v in value.items()}
    return value


class StreamRestorer:
    """Restores an answer that arrives in pieces.

    :meth:`feed` takes the next piece and returns the restored text that can
    be given out now: everything up to the point where a placeholder (or a
    placeholder's Turkish ending) might still be continuing. What is held
    back is at most a placeholder and its ending; :meth:`flush` gives out
    the rest at the end of the stream.
    """

    def __init__(self, conversation: Conversation) -> None:
        self.conversation = conversation
        self._buffer = ""
        self.unresolved: list[str] = []
        keys = list(conversation._keys())
        self._keys = frozenset(keys)
        # Placeholder mode: every key is "{{...}}", and only text near a
        # brace can be part of one.
        self._braced = all(k.startswith("{{") and k.endswith("}}") for k in keys)
        self._prefixes = set() if self._braced else {k[:n] for k in keys for n in range(1, len(k))}
        self._max_key = max((len(k) for k in keys), default=0)

    def feed(self, piece: str) -> str:
        if not piece:
            return ""
        self._buffer += piece
        return self._emit(self._safe_cut())

    def flush(self) -> str:
        return self._emit(len(self._buffer))

    @property
    def holding(self) -> bool:
        """Whether text is held back, waiting for the next piece."""
        return bool(self._buffer)

    def _emit(self, cut: int) -> str:
        if cut <= 0:
            return ""
        out, self._buffer = self._buffer[:cut], self._buffer[cut:]
        if self._braced and "{" not in out:
            return out  # nothing to restore or report
        restored = self.conversation.restore_text(out)
        self.unresolved += self.conversation.unresolved
        return restored

    @staticmethod
    def _ending_may_go_on(rest: str) -> bool:
        # Nothing yet, or an apostrophe and letters: the ending may go on.
        return rest == "" or (
            rest[0] in _APOSTROPHES and len(rest) <= _MAX_HOLD and (len(rest) == 1 or rest[1:].isalpha())
        )

    def _safe_cut(self) -> int:
        """How much of the buffer can be restored and given out now."""
        if self._braced:
            return self._safe_cut_braced()
        b = self._buffer
        n = len(b)
        hold = n
        # A key whose beginning ends the buffer may go on in the next piece.
        for start in range(max(0, n - self._max_key), n):
            if b[start:] in self._prefixes:
                hold = start
                break
        # A whole key at the end, or followed only by an apostrophe and
        # letters, may get (more of) its ending in the next piece.
        for key in self._keys:
            pos = b.rfind(key, max(0, n - len(key) - _MAX_HOLD))
            if pos >= 0 and self._ending_may_go_on(b[pos + len(key):]):
                hold = min(hold, pos)
        # A held tail that cannot be a placeholder any more goes out.
        return n if n - hold > _MAX_HOLD else hold

    def _safe_cut_braced(self) -> int:
        b = self._buffer
        n = len(b)
        if "{" not in b:
            return n  # no placeholder can be open, nor one waiting for its ending
        hold = n
        # An opened "{{" (or a lone "{" at the end) not closed yet may be a
        # placeholder, known or not: held whole so that it is restored or
        # reported.
        opened = b.rfind("{", max(0, n - _MAX_OPEN))
        if opened >= 0 and "}}" not in b[opened:]:
            hold = opened - 1 if opened > 0 and b[opened - 1] == "{" else opened
        # A placeholder of the vault followed by nothing or by an apostrophe
        # and letters may get (more of) its ending in the next piece.
        closed = b.rfind("}}", max(0, n - _MAX_HOLD - self._max_key))
        if closed >= 0:
            start = b.rfind("{{", max(0, closed - self._max_key), closed)
            if start >= 0 and b[start:closed + 2] in self._keys and self._ending_may_go_on(b[closed + 2:]):
                hold = min(hold, start)
        return n if n - hold > _MAX_HOLD else hold
