from decimal import Decimal
from typing import Optional, Union

class Error(ValueError):
    message: str
    code: str
    offset: Optional[int]
    row: Optional[int]
    def __init__(self, message: str, code: str = ..., offset: Optional[int] = ...,
                 row: Optional[int] = ...) -> None: ...

class Money:
    amount: Decimal
    currency: str
    def __init__(self, amount: Union[int, float, str, Decimal], currency: str = ...) -> None: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...
